// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace torvane {

// Serves with the window, which is a program of its own (torvane-window):
// the headless server then never loads the window's libraries, and stays
// small on a machine that only serves. Hands it this command line as it
// stands. Returns only where the window cannot be had, with the exit status
// after saying why. POSIX in posix/WindowFrontEnd.cpp, Windows
// in win32/WindowFrontEnd.cpp, a build without the window in NoWindow.cpp.
int RunWindowFrontEnd(int argc, char** argv);

} // namespace torvane
