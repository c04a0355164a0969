// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/folder/SearchRec.h"

#include <string>

namespace torvane {

// The directory search over one host folder, each platform's own: "*" and
// "?" wildcards, letters without regard to case, 8.3 aliases matched like
// long names, "." and ".." first (a drive's root too) and the rest sorted
// by name as NTFS gives them. Error codes are the system's.

// 0 and `rec` at the first match, or an error code (HostNotFound when
// nothing matched) with no search left open.
int HostSearchFirst(const std::string& directory, SearchRec& rec, const std::string& pattern, uint32_t allowed);
int HostSearchNext(const std::string& directory, SearchRec& rec);
// The entry named `entry.Name` in `directory` described as a search
// reports it; false when it is gone.
bool DescribeHostEntry(const std::string& directory, SearchEntry& entry);

} // namespace torvane
