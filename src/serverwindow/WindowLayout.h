// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace torvane {

// Where the server window and its controls sit, in pixels, whichever
// toolkit draws them.

struct ControlBox {
    int left;
    int top;
    int width;
    int height;
};

// The frame's corner on the screen, and the window's outer size: the user
// cannot resize it.
inline constexpr ControlBox WindowFrame{331, 284, 425, 368};

// The controls, in the window's client area.
inline constexpr ControlBox PortGroupBox{8, 16, 249, 57};
inline constexpr ControlBox ProtectDeletingBox{280, 32, 113, 17};
inline constexpr ControlBox ProgressBarBox{8, 80, 401, 16};
inline constexpr ControlBox LogPaneBox{8, 104, 401, 177};
inline constexpr ControlBox StartBox{81, 295, 92, 31};
inline constexpr ControlBox QuitBox{248, 295, 92, 31};

// The port choice fills its columns one after the other.
inline constexpr int PortColumns = 3;

// Every control's font; where it is missing, the closest sans of that size.
inline constexpr std::string_view ControlFontFamily = "Verdana";
inline constexpr int ControlFontPixels = 11;

} // namespace torvane
