// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/hostfs/AliasNumbers.h"

#include <string>
#include <string_view>

namespace torvane {

// A name that is already 8.3 (letter case aside) and gets no alias.
bool IsShortName(std::string_view name);

// The 8.3 aliases of one directory's names: "LONGNA~1.PRG", numbered in the
// order a search reports the names and never equal to another entry's name.
class ShortNames {
public:
    // Each name of the directory, in any order, before the first alias is
    // asked for: no alias takes the text of an 8.3 name.
    void Reserve(std::string_view name);
    // The alias of each name in turn, in the search's order; empty for a
    // name that is already 8.3.
    std::string Next(std::string_view name);

private:
    AliasNumbers numbers_;
};

// Names whose aliases or 8.3 names could ever be equal share this: the
// first character and the extension that an alias of theirs has. In a
// directory of fewer than AliasFamilyLimit names every alias keeps its
// name's first character, so the aliases of one family are those that
// ShortNames gives when it is given that family alone.
std::string AliasFamily(std::string_view name);
inline constexpr size_t AliasFamilyLimit = 1000000;

} // namespace torvane
