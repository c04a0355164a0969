// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// A Windows-style name taken apart: "c:\games/pac*" is drive C, rooted,
// components "games" and "pac*". "/" and "\" both separate; empty
// components ("a//b") are dropped.
struct WindowsName {
    char drive = 0; // upper case; 0 when the name has no "X:"
    bool rooted = false;
    std::vector<std::string> components;
    bool endsWithSeparator = false;
};

WindowsName ParseWindowsName(const std::string& name);
// A character Windows refuses in every name: a control character, a
// separator, a colon, a quote, "<", ">", "|", "*" or "?". A host entry
// whose name holds one is an entry Windows would never show.
bool IsRefusedCharacter(char c);
bool HoldsRefusedCharacter(std::string_view component);
// Length of the directory part: up to and including the last separator,
// or the drive's colon when there is none.
size_t DirectoryPartLength(const std::string& name);

} // namespace torvane
