// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/StandardOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace torvane {

const std::string_view NativeLineEnd = "\n";

namespace {

class PosixStandardOutput final : public NonBlockingOutput {
public:
    size_t WriteSome(std::string_view bytes) override
    {
        // Not waiting is asked for this write only: the shell and whoever
        // else writes to the same terminal or pipe share the setting.
        const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
        const bool switched =
            flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) == 0;
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        const int error = errno;
        if (switched)
            ::fcntl(STDOUT_FILENO, F_SETFL, flags);
        if (written >= 0)
            return size_t(written);
        if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
            return 0;
        // EPIPE (SIGPIPE is ignored), a full disk, a closed descriptor.
        return bytes.size();
    }
};

} // namespace

std::unique_ptr<NonBlockingOutput> OpenStandardOutput()
{
    return std::make_unique<PosixStandardOutput>();
}

} // namespace torvane
