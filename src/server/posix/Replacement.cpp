// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/posix/Replacement.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace torvane {

namespace {

constexpr char TempSuffix[] = ".torvane-part";
// Leaves room for the dot, the unique part and the suffix within NAME_MAX.
constexpr size_t MaxNameInTemp = 200;

// CAP_FOWNER lets a process act on files as their owner would.
bool MayActAsAnyOwner()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> sets{};
    return ::syscall(SYS_capget, &header, sets.data()) == 0 &&
           (sets[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

bool OnlyGrows(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool appendOnly = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
    ::close(fd);
    return appendOnly;
}

// Renaming over a file takes it out of its folder, which a folder may
// refuse where it lets the file be written: a sticky folder (as /tmp)
// refuses it unless the file or the folder is ours, and a folder that only
// grows (chattr +a) always does.
bool LetsFileBeRenamedOver(const std::string& folder, const struct stat& file)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    const uid_t me = ::geteuid();
    if ((st.st_mode & S_ISVTX) != 0 && file.st_uid != me && st.st_uid != me && !MayActAsAnyOwner())
        return false;
    return !OnlyGrows(folder);
}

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
    if (!LetsFileBeRenamedOver(slash == 0 ? "/" : path.substr(0, slash), st)) {
        errno = EPERM;
        return -1;
    }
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
