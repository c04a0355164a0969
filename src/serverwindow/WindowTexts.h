// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortChoice.h"
#include "server/hostfs/DriveMap.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// What the server window says, whichever toolkit draws it, so that the
// windows of the platforms cannot drift apart.

inline constexpr std::string_view PortGroupCaption = "Select Port";
// The port choice's items, in the order of PortNames.
inline constexpr std::array<std::string_view, PortNames.size()> PortCaptions{"Com1", "Com2", "Com3",
                                                                             "Com4", "Lpt1", "Lpt2"};
inline constexpr std::string_view StartCaption = "Start";
inline constexpr std::string_view QuitCaption = "Quit";
inline constexpr std::string_view ProtectDeletingCaption = "Protect deleting";

// The log pane's banner above the line that names the served folder.
std::vector<std::string> BannerHead();
// The banner's line that names the served drives (see ServedDrives); a
// window shortens it in its middle where it would not fit the pane, and an
// empty line follows it.
std::string ServedDrivesLine(const std::string& servedFolder, const DriveMap& drives);

// A port button's tip: the device behind it, or that it is on the network
// (the port is then no cable of this PC).
std::string PortTip(const DeviceMap& devices, size_t portIndex);

// The application title until the first status (the text of the
// program's taskbar entry and the error box's caption): the program
// file's name without its extension, its first letter as in the file name
// and the rest in lower case ("/opt/TORVANE.bin" -> "Torvane").
std::string ProgramFileTitle(std::string_view programFile);

} // namespace torvane
