// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/posix/StoppableIo.h"

#include <cerrno>
#include <unistd.h>

namespace torvane {

namespace {

template <typename Call>
ssize_t RetryUnlessStopped(Call call, const StopCheck& stopRequested)
{
    for (;;) {
        const ssize_t done = call();
        // A result or any error other than EINTR is returned at once; only an interrupted call is
        // tried again.
        if (done >= 0 || errno != EINTR)
            return done;
        // An empty check never stops the loop. errno is set again because the check may have
        // changed it.
        if (stopRequested && stopRequested()) {
            errno = EINTR;
            return -1;
        }
    }
}

} // namespace

ssize_t StoppableRead(int fd, std::span<uint8_t> into, const StopCheck& stopRequested)
{
    return RetryUnlessStopped([&] { return ::read(fd, into.data(), into.size()); }, stopRequested);
}

ssize_t StoppableWrite(int fd, std::span<const uint8_t> bytes, const StopCheck& stopRequested)
{
    return RetryUnlessStopped([&] { return ::write(fd, bytes.data(), bytes.size()); }, stopRequested);
}

} // namespace torvane
