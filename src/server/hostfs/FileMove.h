// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane {

// Moves `from` to `to` without ever replacing an entry at `to`. Within one
// file system anything moves; across file systems a regular file is copied
// (mode and times kept) and `from` removed only once the copy is complete
// and closed, while anything else fails. 0 or the system's error code; on failure
// `from` is left as it was and no partial copy stays behind.
int MoveNoReplace(const std::string& from, const std::string& to);

} // namespace torvane
