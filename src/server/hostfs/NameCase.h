// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// Letter case as the served file system sees it: ASCII letters only, so
// bytes 0x80-0xFF compare as they are. Inline, as every character of a
// large directory's names goes through it.
inline char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
std::string UpperAscii(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);

} // namespace torvane
