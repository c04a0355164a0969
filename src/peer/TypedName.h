// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane {

// A name or command as a user types it for the C64's side, turned into the
// bytes a C64 sends for it: host lower case as the C64's letters, and the
// C64's own signs as ListedText shows them (pound, arrows, pi in UTF-8) as
// the codes its keyboard gives them; every other byte as it is.
std::string TypedName(const std::string& typed);

} // namespace torvane
