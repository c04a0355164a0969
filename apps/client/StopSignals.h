// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace torvane {

// The user's stop: Ctrl+C, SIGTERM or SIGHUP (on Windows Ctrl+C,
// Ctrl+Break or the console closed). Once watched, a stop is held rather
// than acted on at once, so that the client can leave the server in order
// (a transfer it is inside of ended with ptCancel); the client then ends
// as the stop would have ended it. A second stop while one is held ends it
// at once (on POSIX removing a load's part file on the way). POSIX in
// posix/StopSignals.cpp, Windows in win32/StopSignals.cpp.

// From now to the end of the run.
void WatchStops();
// True once a stop came.
bool StopHeld();
// Ends the program as the held stop would have ended it.
[[noreturn]] void EndByHeldStop();

} // namespace torvane
