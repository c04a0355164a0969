// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace torvane {

// Makes the user's ways of stopping a console program act as Quit: SIGINT,
// SIGTERM and SIGHUP (the terminal went away); on Windows Ctrl+C, Ctrl+Break
// and closing the console. Returns the flag they raise.
const std::atomic<bool>& InstallStopRequests();

} // namespace torvane
