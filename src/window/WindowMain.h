// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "serverwindow/WindowOptions.h"

namespace torvane {

// Runs the program with its window until the window closes; returns the
// exit status of the application's event loop. Without a display it says
// how to serve headless and returns 2.
int RunWindow(int& argc, char** argv, const WindowOptions& options);

} // namespace torvane
