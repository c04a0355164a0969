// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/HostPath.h"

#include <filesystem>

namespace torvane {

// An empty directory gives the bare name, relative to the current directory; a trailing '/' is not
// doubled, so "/" and "a" give "/a".
std::string ChildPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (directory.back() == '/')
        return directory + name;
    return directory + '/' + name;
}

// Compares bytes, not resolved paths: "/games" holds "/games/x" but not "/games2", as the next
// character must be '/' or the end.
bool IsSameOrBelow(const std::string& path, const std::string& folder)
{
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string AbsoluteFolder(const std::string& folder)
{
    std::string absolute = std::filesystem::absolute(folder).lexically_normal().string();
    // Trailing separators go, so "x/" and "x" compare alike.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

} // namespace torvane
