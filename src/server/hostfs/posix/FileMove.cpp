// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/FileMove.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace torvane {

namespace {

int WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        data += put;
        size -= size_t(put);
    }
    return 0;
}

int CopyContents(int in, int out)
{
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : 0;
        if (const int error = WriteAll(out, buffer.data(), size_t(got)))
            return error;
    }
}

// A new file at `to` (never an existing one) with the contents, mode and
// times of the regular file `from`; EXDEV for anything else, a link
// included. 0 or an errno code, with `to` gone.
int CopyNoReplace(const std::string& from, const std::string& to)
{
    // O_NONBLOCK: a FIFO is refused below rather than waited on.
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st {};
    const int statError = ::fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EXDEV;
    if (statError != 0) {
        ::close(in);
        return statError;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = CopyContents(in, out);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (error == 0 && (::fchmod(out, st.st_mode & 07777) != 0 || ::futimens(out, times) != 0))
        error = errno;
    // A failed close may mean the data never reached the disk.
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0)
        ::unlink(to.c_str());
    return error;
}

// Some file systems (NFS among them) know no RENAME_NOREPLACE: there the
// check for an existing entry comes just before a plain rename.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

int MoveNoReplace(const std::string& from, const std::string& to)
{
    const int error = RenameNoReplace(from, to);
    if (error != EXDEV)
        return error;
    if (const int copyError = CopyNoReplace(from, to))
        return copyError;
    if (::unlink(from.c_str()) != 0) {
        const int unlinkError = errno;
        ::unlink(to.c_str());
        return unlinkError;
    }
    return 0;
}

} // namespace torvane
