#include "server/TransferFile.h"

#include "server/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace torvane {

namespace {

// O_NONBLOCK keeps a FIFO from stalling the open; the file is then switched
// back to ordinary blocking transfers.
int OpenBlocking(const std::string& hostPath, int flags)
{
    const int fd = ::open(hostPath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// What Windows refuses to create over: a directory, a read-only entry
// (judged by the mode, since root may write anything), or an entry that is
// no file. Character devices are allowed, as Windows allows NUL. A dangling
// link is refused rather than followed to create its target elsewhere.
bool MayCreateOver(const std::string& hostPath)
{
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0)
        return errno == ENOENT && ::lstat(hostPath.c_str(), &st) != 0;
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode))
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

} // namespace

TransferFile::~TransferFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TransferFile::OpenForLoad(const std::string& hostPath)
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (hostPath.empty())
        return false;
    const int fd = OpenBlocking(hostPath, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    moved_ = 0;
    return true;
}

bool TransferFile::Create(const std::string& hostPath)
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (hostPath.empty() || !MayCreateOver(hostPath))
        return false;
    fd_ = OpenBlocking(hostPath, O_WRONLY | O_CREAT | O_TRUNC);
    moved_ = 0;
    return fd_ >= 0;
}

size_t TransferFile::Read(std::span<uint8_t> into)
{
    ssize_t got;
    do
        got = ::read(fd_, into.data(), into.size());
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw FileError(errno);
    moved_ += uint64_t(got);
    return size_t(got);
}

void TransferFile::Write(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return;
    ssize_t put;
    do
        put = ::write(fd_, bytes.data(), bytes.size());
    while (put < 0 && errno == EINTR);
    if (put < 0)
        throw FileError(errno);
    if (size_t(put) < bytes.size())
        throw FileError::DiskFull();
    moved_ += bytes.size();
}

void TransferFile::Close()
{
    if (fd_ < 0)
        return;
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
        throw FileError(errno);
}

} // namespace torvane
