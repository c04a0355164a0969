// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/TransferFile.h"

#include "server/FileError.h"
#include "server/posix/DeferredOverwrite.h"
#include "server/posix/Replacement.h"
#include "server/posix/StoppableIo.h"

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

// What a save finds under its name. Windows refuses to create over a
// directory, a read-only entry (judged by the mode, since root may write
// anything), or an entry that is no file; it allows a character device, as
// it allows NUL. A dangling link is refused rather than followed to create
// its target elsewhere.
// A refused one sets errno to the reason.
enum class SaveTarget { NewName, File, Device, Refused };

SaveTarget Refused(int reason)
{
    errno = reason;
    return SaveTarget::Refused;
}

SaveTarget FindSaveTarget(const std::string& hostPath)
{
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return SaveTarget::Refused;
        return ::lstat(hostPath.c_str(), &st) != 0 ? SaveTarget::NewName : Refused(ENOENT);
    }
    if (S_ISDIR(st.st_mode))
        return Refused(EISDIR);
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Refused(EACCES);
    return S_ISREG(st.st_mode) ? SaveTarget::File : S_ISCHR(st.st_mode) ? SaveTarget::Device : Refused(EINVAL);
}

} // namespace

// During a save over an existing file, its new content waits beside it
// or, where the folder takes no replacement, aside.
struct TransferFile::OpenFile {
    int fd = -1;
    Replacement replacement;
    DeferredOverwrite overwrite;
};

TransferFile::TransferFile(StopCheck stopRequested) : stopRequested_(std::move(stopRequested)) {}

TransferFile::~TransferFile()
{
    Abandon();
}

bool TransferFile::OpenForLoad(const std::string& hostPath)
{
    Abandon();
    moved_ = 0;
    openError_ = ENOENT;
    if (hostPath.empty())
        return false;
    const int fd = OpenBlocking(hostPath, O_RDONLY);
    openError_ = errno;
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        openError_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return false;
    }
    open_ = std::make_unique<OpenFile>();
    open_->fd = fd;
    return true;
}

bool TransferFile::Create(const std::string& hostPath)
{
    return CreateFor(hostPath, Placing::ReplaceOrWriteOver);
}

bool TransferFile::CreateReplacement(const std::string& hostPath)
{
    return CreateFor(hostPath, Placing::ReplaceOnly);
}

bool TransferFile::CreateFor(const std::string& hostPath, Placing placing)
{
    Abandon();
    moved_ = 0;
    auto file = std::make_unique<OpenFile>();
    errno = ENOENT;
    const SaveTarget target = hostPath.empty() ? SaveTarget::Refused : FindSaveTarget(hostPath);
    // Only an existing file has a place to be put in.
    if (placing == Placing::ReplaceOnly && target != SaveTarget::File && target != SaveTarget::Refused) {
        openError_ = target == SaveTarget::NewName ? ENOENT : EACCES;
        return false;
    }
    switch (target) {
    case SaveTarget::Refused: openError_ = errno; return false;
    // O_EXCL: a file that has appeared since is not emptied.
    case SaveTarget::NewName: file->fd = OpenBlocking(hostPath, O_WRONLY | O_CREAT | O_EXCL); break;
    case SaveTarget::Device: file->fd = OpenBlocking(hostPath, O_WRONLY); break;
    case SaveTarget::File:
        // Replacing is not a way round the file's own permissions.
        if (::faccessat(AT_FDCWD, hostPath.c_str(), W_OK, AT_EACCESS) != 0) {
            openError_ = errno;
            return false;
        }
        file->fd = file->replacement.Begin(hostPath);
        // A folder that takes no replacement may still let the file be
        // written; any other failure (a full disk) refuses the save.
        if (file->fd < 0 && (errno == EACCES || errno == EPERM) && placing == Placing::ReplaceOrWriteOver)
            file->fd = file->overwrite.Begin(hostPath);
        break;
    }
    if (file->fd < 0) {
        openError_ = errno;
        return false;
    }
    open_ = std::move(file);
    return true;
}

size_t TransferFile::Read(std::span<uint8_t> into)
{
    const ssize_t got = StoppableRead(open_->fd, into, stopRequested_);
    if (got < 0 && errno == EINTR)
        return 0;
    if (got < 0)
        throw FileError(errno);
    moved_ += uint64_t(got);
    return size_t(got);
}

void TransferFile::Write(std::span<const uint8_t> bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t put = StoppableWrite(open_->fd, bytes.subspan(done), stopRequested_);
        if (put < 0 && errno == EINTR)
            return;
        if (put < 0 && done == 0)
            throw FileError(errno);
        // Part of the block went in and the rest will not: the disk is full.
        if (put <= 0)
            throw FileError::DiskFull();
        done += size_t(put);
        moved_ += uint64_t(put);
        // A signal cuts a write short too: the user may want to stop.
        if (done < bytes.size() && stopRequested_ && stopRequested_())
            return;
    }
}

void TransferFile::Close()
{
    if (!open_)
        return;
    const std::unique_ptr<OpenFile> file = std::move(open_);
    Replacement& replacement = file->replacement;
    DeferredOverwrite& overwrite = file->overwrite;
    int error = 0;
    if (replacement.Pending())
        error = replacement.Finish(file->fd);
    if (overwrite.Pending())
        error = overwrite.Finish(file->fd);
    if (::close(file->fd) != 0 && errno != EINTR && error == 0)
        error = errno;
    if (error == 0 && replacement.Pending())
        error = replacement.Put();
    if (error != 0) {
        replacement.Discard();
        throw FileError(error);
    }
}

void TransferFile::Abandon() noexcept
{
    if (!open_)
        return;
    ::close(open_->fd);
    // Discards the temporary file of a replacement; the old file of an
    // overwrite is closed as it was.
    open_.reset();
}

} // namespace torvane
