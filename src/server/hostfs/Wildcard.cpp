// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/Wildcard.h"

#include "server/hostfs/NameCase.h"

namespace torvane {

bool HasWildcards(std::string_view pattern)
{
    return pattern.find_first_of("*?") != std::string_view::npos;
}

bool MatchesPattern(std::string_view pattern, std::string_view name)
{
    // Shortcut, because the scan below would need a dot in the name to match "*.*".
    if (pattern == "*.*")
        return true;
    // Greedy scan that backtracks only to the last "*": linear in practice.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // Remember the last "*" and the name position it began at, so that a later mismatch can
        // retry with that star taking one more character.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the pattern's end match the empty rest, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace torvane
