// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace torvane {

// Standard error, or standard output, is a terminal (a console on Windows)
// that a person watches, not a file or a pipe. POSIX in posix/Terminal.cpp,
// Windows in win32/Terminal.cpp.
bool ErrorsGoToTerminal();
bool OutputGoesToTerminal();

} // namespace torvane
