#include "console/Headless.h"

#include "console/ConsoleOperator.h"
#include "server/ErrorText.h"
#include "server/hostfs/HostPath.h"

#include <atomic>
#include <csignal>
#include <exception>
#include <iostream>

namespace torvane {

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnStopSignal(int)
{
    stopRequested.store(true, std::memory_order_relaxed);
}

// SIGINT, SIGTERM and SIGHUP (the terminal went away) act as Quit. A log
// whose reader has gone (SIGPIPE) only loses its lines.
void InstallStopHandlers()
{
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a signal ends the device poll, or a read or write of
    // a file that does not answer, at once.
    action.sa_flags = 0;
    for (const int stopSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(stopSignal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int RunHeadless(const HeadlessOptions& options)
{
    InstallStopHandlers();
    ConsoleOperator op(std::cout, options.portIndex, options.protectDeleting, options.verbose, stopRequested);
    ServerStack stack(ServerOperator{op, op, nullptr, nullptr, &op}, op, options.settings);
    try {
        const std::string portName(PortNames.at(size_t(options.portIndex)));
        std::cout << "Serving " << AbsoluteFolder(options.settings.servedFolder) << " on " << portName << " = "
                  << options.settings.devices.PathOf(portName) << std::endl;
        // True when it served and was stopped; false when the port failed.
        return stack.server.Start() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << ErrorText(error.what()) << std::endl;
        return 1;
    }
}

} // namespace torvane
