// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/StopRequests.h"

#include <windows.h>

namespace torvane {

namespace {

std::atomic<bool> stopRequested{false};

// Runs on a thread of its own, which the system starts for the event. The
// server sees the flag at its next wait turn, logs " terminated!" and ends.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    stopRequested.store(true, std::memory_order_relaxed);
    // Once this returns from a close, log-off or shut-down event the system
    // ends the process: wait here for the server to end it (the system
    // allows a few seconds).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

} // namespace

const std::atomic<bool>& InstallStopRequests()
{
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    return stopRequested;
}

} // namespace torvane
