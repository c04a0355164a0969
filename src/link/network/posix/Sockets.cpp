// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/Sockets.h"

#include "link/device/posix/FdPort.h"
#include "link/network/Ip232Port.h"
#include "link/network/posix/SystemSockets.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace torvane {

namespace {

// True when `fd` has `events` within `timeoutMs`.
bool Ready(int fd, short events, int timeoutMs)
{
    // poll gives the number of ready descriptors, 0 on timeout and -1 on error; only a positive
    // number counts as ready.
    pollfd pfd{fd, events, 0};
    return ::poll(&pfd, 1, timeoutMs) > 0;
}

} // namespace

const int ConnectTimedOut = ETIMEDOUT;

// The calls run in order and stop at the first that fails, whose errno is read before close can
// change it. SO_REUSEADDR lets a restarted server bind its port again while old connections
// linger; at most 4 connections queue unaccepted.
SocketHandle StartListening(const SocketAddress& address, const std::string& naming, PortFailure& failure)
{
    const int fd = ::socket(address.Family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
        bind(fd, address.Raw(), address.length) == 0 && listen(fd, 4) == 0)
        return fd;
    failure = PortFailure{naming, "", errno};
    if (fd >= 0)
        ::close(fd);
    return NoSocket;
}

// The listener is non-blocking, so with nothing waiting accept4 fails at once and NoSocket comes
// back; the accepted socket is made non-blocking by the same call.
SocketHandle AcceptConnection(SocketHandle listener, SocketAddress& peer)
{
    socklen_t length = sizeof peer.storage;
    const int fd = accept4(Native(listener), reinterpret_cast<sockaddr*>(peer.storage.data()), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    peer.length = length;
    return fd >= 0 ? fd : NoSocket;
}

SocketHandle StartConnect(const SocketAddress& address, int& error)
{
    const int fd = ::socket(address.Family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return NoSocket;
    }
    // On a non-blocking socket EINPROGRESS means the connection is under way, which ConnectSettled
    // then waits for.
    if (connect(fd, address.Raw(), address.length) != 0 && errno != EINPROGRESS) {
        error = errno;
        ::close(fd);
        return NoSocket;
    }
    return fd;
}

bool ConnectSettled(SocketHandle socket, int timeoutMs)
{
    // A connecting socket becomes writable once its connection is made or has failed;
    // ConnectResult tells which.
    return Ready(Native(socket), POLLOUT, timeoutMs);
}

int ConnectResult(SocketHandle socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the connect's pending error, 0 when it succeeded.
    if (getsockopt(Native(socket), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

bool ConnectionWaiting(SocketHandle listener, int timeoutMs)
{
    return Ready(Native(listener), POLLIN, timeoutMs);
}

void CloseSocket(SocketHandle socket)
{
    ::close(Native(socket));
}

std::unique_ptr<Device> ConnectionPort(SocketHandle socket, bool ip232)
{
    // A peer that closes while we write ends the connection, not the
    // program.
    std::signal(SIGPIPE, SIG_IGN);
    const int fd = Native(socket);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // O_NONBLOCK is set whichever way the socket was made, so reads and writes over it do not
    // wait.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // FdPort takes over the descriptor from here.
    auto port = std::make_unique<FdPort>(fd);
    if (!ip232)
        return port;
    return std::make_unique<Ip232Port>(std::move(port));
}

} // namespace torvane
