// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/posix/DeferredOverwrite.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace torvane {

namespace {

std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// A file with no name, so that nothing is left to remove however the save
// ends; a named one removed at once where the file system cannot make that.
int OpenAsideFile()
{
    const std::string folder = TemporaryFolder();
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0)
        return unnamed;
    std::string name = folder + "/torvane-save-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

// Without O_CREAT: in a sticky folder, fs.protected_regular refuses a
// creating open of another user's file even where the file may be written.
// O_NONBLOCK keeps a FIFO put in the file's place from stalling the open.
int OpenExistingForWriting(const std::string& target)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)))
        return fd;
    ::close(fd);
    errno = EINVAL;
    return -1;
}

// File systems without fallocate (some network and FUSE ones) are written
// without the reservation.
int ReserveRoom(int fd, off_t size)
{
    if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return 0;
    return errno == EOPNOTSUPP || errno == ENOSYS ? 0 : errno;
}

int WriteOver(int target, int content)
{
    struct stat st {};
    if (::fstat(content, &st) != 0)
        return errno;
    if (const int error = ReserveRoom(target, st.st_size))
        return error;
    for (off_t at = 0; at < st.st_size;) {
        const ssize_t sent = ::sendfile(target, content, &at, size_t(st.st_size - at));
        if (sent < 0 && errno != EINTR)
            return errno;
        if (sent == 0)
            return ENOSPC;
    }
    if (::ftruncate(target, st.st_size) != 0 || ::fsync(target) != 0)
        return errno;
    return 0;
}

} // namespace

int DeferredOverwrite::Begin(const std::string& target)
{
    Discard();
    const int old = OpenExistingForWriting(target);
    if (old < 0)
        return -1;
    const int content = OpenAsideFile();
    if (content < 0) {
        const int error = errno;
        ::close(old);
        errno = error;
        return -1;
    }
    target_ = old;
    return content;
}

int DeferredOverwrite::Finish(int fd)
{
    const int target = std::exchange(target_, -1);
    int error = WriteOver(target, fd);
    if (::close(target) != 0 && errno != EINTR && error == 0)
        error = errno;
    return error;
}

void DeferredOverwrite::Discard() noexcept
{
    if (target_ >= 0)
        ::close(std::exchange(target_, -1));
}

} // namespace torvane
