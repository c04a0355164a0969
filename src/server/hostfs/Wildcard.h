// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace torvane {

bool HasWildcards(std::string_view pattern);
// "*" any run, "?" one character, letters without regard to case; "*.*"
// matches every name, with or without a dot.
bool MatchesPattern(std::string_view pattern, std::string_view name);

} // namespace torvane
