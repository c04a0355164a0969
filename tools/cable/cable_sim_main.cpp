// SPDX-License-Identifier: GPL-3.0-or-later
// A serial cable between two pseudo-terminals, at a real line rate: lets a
// C64's side and the server see the link they would see on the wire.
#include "cable/CableSimulator.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

using namespace torvane;

int main(int argc, char** argv)
{
    CLI::App app{"torvane-cable-sim: joins two pseudo-terminals like a serial cable, at a chosen line rate.\n"
                 "Prints the two device paths, then carries bytes until interrupted."};
    CableOptions options;
    double latencyMs = 0;
    app.add_option("--baud", options.baud, "Line rate of each direction, 8N1; 0 for as fast as the ends take it")
        ->capture_default_str();
    app.add_option("--latency-ms", latencyMs,
                   "Extra delay of every byte, as a USB adapter's latency timer adds (1, 16)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--damage-one-in", options.damageOneIn, "Damage about one byte in N in each direction (0: none)")
        ->capture_default_str();
    app.add_option("--seed", options.seed, "Seed of the damage's random places")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    options.latency = std::chrono::microseconds(static_cast<int64_t>(latencyMs * 1000));

    // Blocked here and taken by sigwait, so the cable's thread never sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    CableSimulator cable(options);
    std::cout << "first: " << cable.FirstPath() << "\nsecond: " << cable.SecondPath() << std::endl;
    int signal = 0;
    sigwait(&stop, &signal);
    std::cout << "carried " << cable.Relayed(CableSimulator::FirstToSecond) << " bytes first to second, "
              << cable.Relayed(CableSimulator::SecondToFirst) << " second to first; damaged "
              << cable.Damaged(CableSimulator::FirstToSecond) + cable.Damaged(CableSimulator::SecondToFirst)
              << std::endl;
    return 0;
}
