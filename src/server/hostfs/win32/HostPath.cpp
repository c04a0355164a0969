// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/HostPath.h"

#include "server/hostfs/win32/WideNames.h"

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
// "\\server\share\c64"; a drive's root keeps its separator. The wide call
// takes a folder longer than MAX_PATH.
std::string AbsoluteFolder(const std::string& folder)
{
    const std::wstring wide = WideName(folder);
    std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr);
    std::string absolute = folder;
    if (length > 0 && length < full.size())
        absolute = AnsiName(std::wstring_view(full.data(), length));
    while (absolute.size() > 3 && absolute.back() == '\\')
        absolute.pop_back();
    return absolute;
}

} // namespace torvane
