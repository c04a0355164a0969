// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/win32/Win32Names.h"

#include "server/hostfs/NameCase.h"
#include "server/hostfs/WindowsName.h"
#include "server/hostfs/win32/WideNames.h"

#include <array>

namespace torvane {

namespace {

// In UTF-16 units, as the system counts them.
constexpr size_t MaxNameLength = 255;

// Compared with the upper-cased part before the first full stop, so "nul", "Com1.prg" and
// "conout$.x" are all refused.
constexpr std::array<std::string_view, 24> DeviceNames{
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",   "COM8",
    "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$"};

bool IsDeviceName(std::string_view component)
{
    const std::string base = UpperAscii(component.substr(0, component.find('.')));
    for (const auto device : DeviceNames)
        if (base == device)
            return true;
    return false;
}

} // namespace

bool IsWindowsName(std::string_view component, bool wildcards)
{
    // Counted after conversion to UTF-16, the unit MaxNameLength is in; an empty component is
    // never a name.
    if (component.empty() || WideName(component).size() > MaxNameLength)
        return false;
    // Any refused character fails the name, except '*' and '?' when a pattern is being checked.
    for (const char c : component)
        if (IsRefusedCharacter(c) && !(wildcards && (c == '*' || c == '?')))
            return false;
    // "*." is a pattern: names without an extension.
    if (!wildcards && (component.back() == ' ' || component.back() == '.'))
        return false;
    // Checked last, after the cheaper tests have passed.
    return !IsDeviceName(component);
}

} // namespace torvane
