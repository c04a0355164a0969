#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// A name that is already 8.3 (letter case aside) and gets no alias.
bool IsShortName(std::string_view name);
// The 8.3 aliases of a directory's names, given in the order a search
// reports them: "LONGNA~1.PRG", numbered in that order and never equal to
// another entry's name; an empty string for a name that is already 8.3.
std::vector<std::string> ShortNamesFor(const std::vector<std::string>& sortedNames);

// Names whose aliases or 8.3 names could ever be equal share this: the
// first character and the extension that an alias of theirs has. In a
// directory of fewer than AliasFamilyLimit names every alias keeps its
// name's first character, so the aliases of one family are those that
// ShortNamesFor gives when it is given that family alone.
std::string AliasFamily(std::string_view name);
inline constexpr size_t AliasFamilyLimit = 1000000;

} // namespace torvane
