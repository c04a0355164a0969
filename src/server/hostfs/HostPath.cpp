/*
 * Joins names onto host directories with a single "/" between them, and fixes a folder as one
 * absolute, normalized path.
 */
#include "server/hostfs/HostPath.h"

#include <filesystem>

namespace torvane {

std::string ChildPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (directory.back() == '/')
        return directory + name;
    return directory + '/' + name;
}

std::string AbsoluteFolder(const std::string& folder)
{
    std::string absolute = std::filesystem::absolute(folder).lexically_normal().string();
    // lexically_normal keeps a trailing "/" ("/a/b/"), so strip it while keeping the root "/"
    // itself.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

} // namespace torvane
