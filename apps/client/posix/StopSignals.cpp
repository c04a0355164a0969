// SPDX-License-Identifier: GPL-3.0-or-later
#include "../StopSignals.h"

#include "StopHandling.h"

#include <csignal>
#include <cstdlib>

namespace torvane {

namespace {

volatile std::sig_atomic_t heldStop = 0;

// Ends the program by `signal` as its default action does.
void EndBy(int signal)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // Inside the handler the signal is blocked until it returns; then it
    // takes its course.
    ::raise(signal);
}

void HoldStop(int signal)
{
    if (heldStop == 0) {
        heldStop = signal;
        return;
    }
    RemovePendingPartFile();
    EndBy(signal);
}

} // namespace

// A signal the client was started with ignored (SIGHUP under nohup,
// SIGINT in a shell's background job) stays ignored.
void WatchStops()
{
    struct sigaction action = {};
    action.sa_handler = HoldStop;
    sigemptyset(&action.sa_mask);
    // Reads and writes of files and of the terminal go on; the line's
    // waits are polls, which a signal ends whatever the flag.
    action.sa_flags = SA_RESTART;
    for (const int stopSignal : StopSignalNumbers) {
        struct sigaction before = {};
        if (sigaction(stopSignal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(stopSignal, &action, nullptr);
    }
}

bool StopHeld()
{
    return heldStop != 0;
}

void EndByHeldStop()
{
    const int signal = heldStop;
    EndBy(signal);
    // Not reached while the signal's default action ends the program.
    std::_Exit(128 + signal);
}

} // namespace torvane
