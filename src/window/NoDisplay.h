// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <string>

namespace torvane {

// Where the window cannot open, the user learns how to serve headless
// instead of meeting Qt's abort.

// Why no window system can be reached, judged from the environment before
// Qt starts; empty when one is named: DISPLAY, WAYLAND_DISPLAY, or a
// platform chosen with QT_QPA_PLATFORM (offscreen, eglfs ...). Windows
// always has its own (win32/NoDisplay.cpp).
std::string MissingDisplayReason();

// Prints "no display" with the reason and the headless command line on
// standard error; returns the exit status for it, 2.
int ReportNoDisplay(const std::string& headlessCommand, const std::string& reason);

// While it lives, a platform plugin that fails to start (which Qt makes
// fatal) ends the program as ReportNoDisplay says, with status 2. Qt's
// other messages meanwhile are held, and passed on when it ends.
class PlatformFailureGuard {
public:
    explicit PlatformFailureGuard(std::string headlessCommand);
    ~PlatformFailureGuard();
    PlatformFailureGuard(const PlatformFailureGuard&) = delete;
    PlatformFailureGuard& operator=(const PlatformFailureGuard&) = delete;

private:
    QtMessageHandler previous_;
};

} // namespace torvane
