// SPDX-License-Identifier: GPL-3.0-or-later
#include "../StopSignals.h"

#include <atomic>
#include <windows.h>

namespace torvane {

namespace {

// The system ends the program once the handler of a closed console
// returns, and waits about five seconds for that: time for the client to
// end its transfer first.
constexpr DWORD ClosedConsoleGraceMs = 4000;

std::atomic<bool> held{false};

// Runs on a thread of its own, as the system calls it.
BOOL WINAPI HoldStop(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // A second stop is left to the system, which ends the program at once.
    if (held.exchange(true))
        return FALSE;
    if (event == CTRL_CLOSE_EVENT)
        Sleep(ClosedConsoleGraceMs);
    return TRUE;
}

} // namespace

void WatchStops()
{
    SetConsoleCtrlHandler(HoldStop, TRUE);
}

bool StopHeld()
{
    return held;
}

// The status Ctrl+C leaves a console program with.
void EndByHeldStop()
{
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

} // namespace torvane
