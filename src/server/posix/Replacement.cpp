#include "server/posix/Replacement.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {

namespace {

constexpr char TempSuffix[] = ".torvane-part";
// Leaves room for the dot, the unique part and the suffix within NAME_MAX.
constexpr size_t MaxNameInTemp = 200;

} // namespace

int Replacement::Begin(const std::string& target)
{
    Discard();
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(target.c_str(), nullptr), &std::free);
    struct stat st {};
    if (!real || ::stat(real.get(), &st) != 0)
        return -1;
    const std::string path(real.get());
    const size_t slash = path.rfind('/');
    std::string temp = path.substr(0, slash + 1) + '.' + path.substr(slash + 1, MaxNameInTemp) + ".XXXXXX" + TempSuffix;
    const int fd = ::mkostemps(temp.data(), int(sizeof TempSuffix - 1), O_CLOEXEC);
    if (fd < 0)
        return -1;
    target_ = path;
    temp_ = std::move(temp);
    mode_ = st.st_mode & 07777;
    owner_ = st.st_uid;
    group_ = st.st_gid;
    return fd;
}

int Replacement::Finish(int fd)
{
    // Only root may give a file to someone else; anyone else keeps the
    // file as their own, as a copy would be.
    if (::fchown(fd, owner_, group_) != 0 && errno != EPERM)
        return errno;
    if (::fchmod(fd, mode_) != 0 || ::fsync(fd) != 0)
        return errno;
    return 0;
}

int Replacement::Put()
{
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        return errno;
    temp_.clear();
    return 0;
}

void Replacement::Discard() noexcept
{
    if (temp_.empty())
        return;
    ::unlink(temp_.c_str());
    temp_.clear();
}

} // namespace torvane
