// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/CbmName.h"

#include <algorithm>

namespace torvane {

std::string ShownName(const StoredName& stored)
{
    // Stops at the first pad byte: a name with no pad byte in its 16 bytes is shown whole, and
    // everything after a pad byte is left out.
    const auto end = std::ranges::find(stored, CbmNamePad);
    return {stored.begin(), end};
}

StoredName StoredNameOf(std::string_view name)
{
    StoredName stored;
    stored.fill(CbmNamePad);
    std::ranges::copy(name.substr(0, CbmNameLength), stored.begin());
    return stored;
}

bool MatchesCbmName(std::string_view pattern, std::string_view name)
{
    pattern = pattern.substr(0, CbmNameLength);
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A "*" matches only once the bytes before it have matched, so "AB*" matches "AB" and
        // "ABC" but not "A".
        if (pattern[i] == '*')
            return true;
        if (i == name.size() || (pattern[i] != '?' && pattern[i] != name[i]))
            return false;
    }
    // With no "*", the lengths must agree, so "AB" does not match "ABC".
    return pattern.size() == name.size();
}

} // namespace torvane
