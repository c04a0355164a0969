// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "serverwindow/WindowLayout.h"

#include <string>
#include <string_view>
#include <windows.h>

namespace torvane {

// Windows' own controls as the server window places them.

// The controls' font (WindowLayout.h); the caller deletes it.
HFONT CreateControlFont();

// A child control of `parent` at `box` in its client area, with `text` and
// the font.
HWND CreateControl(HWND parent, const char* controlClass, std::string_view text, DWORD style, const ControlBox& box,
                   int id, HFONT font, DWORD extendedStyle = 0);

// A tooltip window for the controls of `parent`; AddTip gives one of them
// its tip.
HWND CreateTips(HWND parent);
void AddTip(HWND tips, HWND control, const std::string& text);
// A tip whose text the control's parent gives when it is about to show
// (TTN_GETDISPINFO), an empty one showing nothing.
void AddTipAskingForText(HWND tips, HWND control);

// `text` shortened in its middle, where it would not fit `width` pixels in
// `font`, by the system's ellipsis for paths.
std::string FittedPath(const std::string& text, HFONT font, int width);

} // namespace torvane
