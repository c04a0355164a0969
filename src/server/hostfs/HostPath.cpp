#include "server/hostfs/HostPath.h"

namespace torvane {

std::string ChildPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (directory.back() == '/')
        return directory + name;
    return directory + '/' + name;
}

} // namespace torvane
