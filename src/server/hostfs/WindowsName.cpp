// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/WindowsName.h"

#include <array>

namespace torvane {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// A table: every entry of a large directory is checked.
constexpr auto RefusedCharacters = [] {
    // Control characters 0x00-0x1F are refused, and so is the listed punctuation.
    std::array<bool, 256> refused{};
    for (int c = 0; c < 0x20; ++c)
        refused[size_t(c)] = true;
    for (const char c : std::string_view("<>:\"/\\|*?"))
        refused[static_cast<unsigned char>(c)] = true;
    return refused;
}();

bool HasDrive(const std::string& name)
{
    // A name shorter than two gives c = 0, which is no letter, so the && stops before reading
    // name[1].
    const char c = name.size() >= 2 ? name[0] : 0;
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && name[1] == ':';
}

} // namespace

WindowsName ParseWindowsName(const std::string& name)
{
    WindowsName parsed;
    size_t pos = 0;
    if (HasDrive(name)) {
        // Clearing bit 0x20 upper-cases an ASCII letter: 'c' (0x63) becomes 'C' (0x43).
        parsed.drive = char(name[0] & 0xDF);
        pos = 2;
    }
    // Rooted means a separator right after any drive: "C:\x" and "\x" are rooted, "C:x" is not.
    parsed.rooted = pos < name.size() && IsSeparator(name[pos]);
    parsed.endsWithSeparator = pos < name.size() && IsSeparator(name.back());
    std::string component;
    // Running to pos == size flushes the last component, and an empty run from a doubled separator
    // pushes nothing.
    for (; pos <= name.size(); ++pos) {
        if (pos == name.size() || IsSeparator(name[pos])) {
            if (!component.empty())
                parsed.components.push_back(std::move(component));
            component.clear();
        } else {
            component += name[pos];
        }
    }
    return parsed;
}

bool IsRefusedCharacter(char c)
{
    return RefusedCharacters[static_cast<unsigned char>(c)];
}

bool HoldsRefusedCharacter(std::string_view component)
{
    for (const char c : component)
        if (IsRefusedCharacter(c))
            return true;
    return false;
}

size_t DirectoryPartLength(const std::string& name)
{
    const size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
        return separator + 1;
    // For example, "C:pac*" gives 2, "pac*" gives 0 and "a\b" gives 2.
    return HasDrive(name) ? 2 : 0;
}

} // namespace torvane
