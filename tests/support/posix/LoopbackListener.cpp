// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LoopbackListener.h"

#include "link/network/Sockets.h"

#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace torvane::test {

int LoopbackListener()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves port 0, so the kernel picks a free port; PortOf reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on loopback");
    }
    return fd;
}

std::string PortOf(int listener)
{
    const std::string text = LocalAddressOf(listener).Text();
    return text.substr(text.rfind(':') + 1);
}

} // namespace torvane::test
