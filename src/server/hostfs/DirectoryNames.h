#pragma once

#include <string>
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

} // namespace torvane
