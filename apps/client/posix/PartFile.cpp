// SPDX-License-Identifier: GPL-3.0-or-later
#include "../PartFile.h"

#include "StopHandling.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace torvane {

namespace {

// The path a stop that ends the program at once removes, written only
// while `partPending` is 0.
char partPath[PATH_MAX];
volatile std::sig_atomic_t partPending = 0;

} // namespace

void RemovePendingPartFile()
{
    if (partPending != 0)
        ::unlink(partPath);
}

PartFile::PartFile(const std::string& out)
{
    const std::string pattern = out + ".XXXXXX";
    if (pattern.size() >= sizeof partPath)
        return;
    std::memcpy(partPath, pattern.c_str(), pattern.size() + 1);
    // Made with the stop signals held back, so that none comes between the
    // file's creation and the stop handler's knowing of it.
    sigset_t stops;
    sigset_t before;
    sigemptyset(&stops);
    for (const int stopSignal : StopSignalNumbers)
        sigaddset(&stops, stopSignal);
    ::sigprocmask(SIG_BLOCK, &stops, &before);
    const int fd = ::mkstemp(partPath);
    if (fd >= 0) {
        partPending = 1;
        path_ = partPath;
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0)
        return;
    // mkstemp makes it private; the loaded file gets what any new file gets.
    const mode_t umaskBits = ::umask(0);
    ::umask(umaskBits);
    ::fchmod(fd, 0666 & ~umaskBits);
    file_ = fd;
}

PartFile::~PartFile()
{
    if (file_ >= 0)
        ::close(int(file_));
    if (path_.empty())
        return;
    ::unlink(path_.c_str());
    partPending = 0;
}

bool PartFile::Append(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(int(file_), bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes = bytes.subspan(size_t(put));
    }
    return true;
}

// Closed first, so that a write the system had held back and then could
// not make is a failure here.
bool PartFile::MoveTo(const std::string& out)
{
    const int fd = int(std::exchange(file_, -1));
    if (::close(fd) != 0 || std::rename(path_.c_str(), out.c_str()) != 0)
        return false;
    partPending = 0;
    path_.clear();
    return true;
}

} // namespace torvane
