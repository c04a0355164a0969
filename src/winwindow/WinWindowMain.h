// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "serverwindow/WindowOptions.h"

namespace torvane {

// Runs the program with its window, drawn with Windows' own controls,
// until the window closes; returns the exit status.
int RunWinWindow(const WindowOptions& options);

} // namespace torvane
