#include "PartFile.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {

std::string CreatePartFile(const std::string& out)
{
    std::string partPath = out + ".XXXXXX";
    const int partFd = mkstemp(partPath.data());
    if (partFd < 0)
        return {};
    // mkstemp() makes it private: give it what the umask allows.
    const mode_t umaskBits = umask(0);
    umask(umaskBits);
    fchmod(partFd, 0666 & ~umaskBits);
    ::close(partFd);
    return partPath;
}

} // namespace torvane
