// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

struct DirectoryName {
    std::string Name;
    std::string ShortName; // empty when Name is already 8.3
};

// The entries of a host directory other than "." and "..", sorted by name
// without regard to case as NTFS keeps them, with their 8.3 aliases. Reads
// names only, so it stays fast in large directories. 0 or an errno code.
int ReadDirectoryNames(const std::string& hostPath, std::vector<DirectoryName>& names);
// The entries of ReadDirectoryNames that the plain name `name` (no
// wildcards) matches without regard to case, by name or by alias, in the
// same order and with the same aliases. Builds aliases only for the names
// whose aliases could meet theirs, so a name is found quickly in a large
// directory. 0 or an errno code.
int FindDirectoryNames(const std::string& hostPath, std::string_view name, std::vector<DirectoryName>& names);

} // namespace torvane
