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

} // namespace torvane
