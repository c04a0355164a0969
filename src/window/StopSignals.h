// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace torvane {

// SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break and closing
// the console) close `window` as its close box does, so that the program
// ends as Quit ends it: the server stops and the port is given back as it
// was found. POSIX in posix/StopSignals.cpp, Windows in win32/StopSignals.cpp.
void CloseOnStopSignals(QWidget& window);

} // namespace torvane
