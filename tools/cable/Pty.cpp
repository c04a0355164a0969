// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace torvane {

Pty::Pty()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("cannot make a pseudo-terminal");
    slavePath_ = ptsname(master_);
    // Raw from the start, so nothing is echoed or translated before the
    // program under test sets the line up itself.
    termios tio{};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
}

Pty::~Pty()
{
    if (master_ >= 0)
        ::close(master_);
}

int Pty::ReleaseMaster()
{
    const int fd = master_;
    master_ = -1;
    return fd;
}

} // namespace torvane
