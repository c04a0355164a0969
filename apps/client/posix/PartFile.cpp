#include "../PartFile.h"

#include <array>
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

constexpr std::array StopSignals{SIGINT, SIGTERM, SIGHUP};

// The path the signal handler removes, written only while `partPending` is 0.
char partPath[PATH_MAX];
volatile std::sig_atomic_t partPending = 0;
std::array<struct sigaction, StopSignals.size()> previousActions{};

void RemoveAndStop(int signal)
{
    if (partPending != 0)
        ::unlink(partPath);
    // The handler was reset to the default on entry: the signal, blocked
    // until this returns, then ends the program as it would have.
    ::raise(signal);
}

void WatchStopSignals()
{
    partPending = 1;
    struct sigaction action{};
    action.sa_handler = RemoveAndStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < StopSignals.size(); ++i)
        sigaction(StopSignals[i], &action, &previousActions[i]);
}

void UnwatchStopSignals()
{
    partPending = 0;
    for (size_t i = 0; i < StopSignals.size(); ++i)
        sigaction(StopSignals[i], &previousActions[i], nullptr);
}

} // namespace

PartFile::PartFile(const std::string& out)
{
    const std::string pattern = out + ".XXXXXX";
    if (pattern.size() >= sizeof partPath)
        return;
    std::memcpy(partPath, pattern.c_str(), pattern.size() + 1);
    // Made with the stop signals held back, so that none comes between the
    // file's creation and its handler's knowing of it.
    sigset_t stops;
    sigset_t before;
    sigemptyset(&stops);
    for (const int stopSignal : StopSignals)
        sigaddset(&stops, stopSignal);
    ::sigprocmask(SIG_BLOCK, &stops, &before);
    const int fd = ::mkstemp(partPath);
    if (fd >= 0) {
        WatchStopSignals();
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
    UnwatchStopSignals();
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
    UnwatchStopSignals();
    path_.clear();
    return true;
}

} // namespace torvane
