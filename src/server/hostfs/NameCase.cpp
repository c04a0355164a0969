// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/NameCase.h"

#include <algorithm>

namespace torvane {

// Each byte goes through the inline single-character UpperAscii, so digits, punctuation and bytes
// 0x80-0xFF pass unchanged.
std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = UpperAscii(c);
    return upper;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal compares lengths as well, so "ab" and "ABC" differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

} // namespace torvane
