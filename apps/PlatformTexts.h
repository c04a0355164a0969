// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// What the programs' help and messages say that differs by platform: the
// names of devices, how the user stops the server, how a shell takes a
// word. POSIX in posix/PlatformTexts.cpp, Windows in win32/PlatformTexts.cpp.

// torvane --help: the cables the server drives, the ports --port takes,
// what stops the headless server, the exit statuses, and what --device
// takes before its network forms. Only what the platform has: Windows
// drives no parallel cable.
extern const std::string_view ServerCables;
extern const std::string_view ServerPortHelp;
extern const std::string_view HeadlessStopHelp;
extern const std::string_view ServerExitStatusHelp;
extern const std::string_view ServerDeviceHelp;
// torvane-client --help: what --device takes before its network form.
extern const std::string_view ClientDeviceHelp;

// `argument` as typed into the platform's shell: quoted where the shell
// would split or expand it.
std::string ShellWord(std::string_view argument);

} // namespace torvane
