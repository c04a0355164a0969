// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/StopRequests.h"

#include <csignal>

namespace torvane {

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnStopSignal(int)
{
    stopRequested.store(true, std::memory_order_relaxed);
}

} // namespace

// A log whose reader has gone (SIGPIPE) only loses its lines.
const std::atomic<bool>& InstallStopRequests()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a signal ends the device poll, or a read or write of
    // a file that does not answer, at once.
    action.sa_flags = 0;
    for (const int stopSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(stopSignal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return stopRequested;
}

} // namespace torvane
