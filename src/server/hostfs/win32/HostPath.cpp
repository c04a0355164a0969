#include "server/hostfs/HostPath.h"

#include <windows.h>

namespace torvane {

std::string ChildPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (directory.back() == '\\')
        return directory + name;
    return directory + '\\' + name;
}

bool IsSameOrBelow(const std::string& path, const std::string& folder)
{
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    // A drive's root, "C:\", ends with its separator.
    return path.size() == folder.size() || folder.back() == '\\' || path[folder.size()] == '\\';
}

// "games", "Z:/tmp/x/", "\\server\share\c64" -> "Z:\tmp\games", "Z:\tmp\x",
// "\\server\share\c64"; a drive's root keeps its separator.
std::string AbsoluteFolder(const std::string& folder)
{
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(folder.c_str(), sizeof full, full, nullptr);
    std::string absolute = length > 0 && length < sizeof full ? std::string(full, length) : folder;
    while (absolute.size() > 3 && absolute.back() == '\\')
        absolute.pop_back();
    return absolute;
}

} // namespace torvane
