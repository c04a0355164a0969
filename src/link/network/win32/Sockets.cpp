// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/Sockets.h"

#include "link/network/Ip232Port.h"
#include "link/network/win32/SocketPort.h"
#include "link/network/win32/SystemSockets.h"

namespace torvane {

namespace {

// Maps INVALID_SOCKET onto NoSocket, so callers test the same value on both platforms.
SocketHandle Handle(SOCKET socket)
{
    return socket == INVALID_SOCKET ? NoSocket : SocketHandle(socket);
}

// FIONBIO with 1 turns non-blocking mode on; false when ioctlsocket fails.
bool MakeNonBlocking(SOCKET socket)
{
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

// True when `socket` is ready to read, or to write (or has failed to
// connect, which select() reports apart), within `timeoutMs`.
bool Ready(SocketHandle socket, bool forWriting, int timeoutMs)
{
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(Native(socket), &ready);
    fd_set failed;
    FD_ZERO(&failed);
    // On Windows a failed connect shows in the exception set, not as writable, so the wait for
    // writing watches both; otherwise a refused connection would use up the whole timeout.
    FD_SET(Native(socket), &failed);
    // Example: 2500 ms becomes 2 s and 500000 microseconds.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // Winsock ignores select's first argument, so 0 is enough.
    return select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, forWriting ? &failed : nullptr,
                  &limit) > 0;
}

} // namespace

const int ConnectTimedOut = WSAETIMEDOUT;

// SO_EXCLUSIVEADDRUSE: on Windows SO_REUSEADDR would let another program
// take over an address in use, where the exclusive use keeps it ours.
SocketHandle StartListening(const SocketAddress& address, const std::string& naming, PortFailure& failure)
{
    // Winsock must be started before socket() is called.
    StartSockets();
    const SOCKET socket = ::socket(address.Family(), SOCK_STREAM, IPPROTO_TCP);
    const BOOL on = TRUE;
    if (socket != INVALID_SOCKET &&
        setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on) == 0 &&
        bind(socket, address.Raw(), int(address.length)) == 0 && listen(socket, 4) == 0 && MakeNonBlocking(socket))
        return Handle(socket);
    failure = PortFailure{naming, "", WSAGetLastError()};
    if (socket != INVALID_SOCKET)
        closesocket(socket);
    return NoSocket;
}

SocketHandle AcceptConnection(SocketHandle listener, SocketAddress& peer)
{
    int length = int(sizeof peer.storage);
    // With the listener non-blocking, accept fails at once when no connection waits.
    const SOCKET socket = accept(Native(listener), reinterpret_cast<sockaddr*>(peer.storage.data()), &length);
    if (socket == INVALID_SOCKET)
        return NoSocket;
    peer.length = uint32_t(length);
    // The accepted socket is made non-blocking here, as accept4 does on POSIX.
    MakeNonBlocking(socket);
    return Handle(socket);
}

// A connection under way answers "would block", not "in progress".
SocketHandle StartConnect(const SocketAddress& address, int& error)
{
    StartSockets();
    const SOCKET socket = ::socket(address.Family(), SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) {
        error = WSAGetLastError();
        return NoSocket;
    }
    // Non-blocking before connect, so connect returns at once instead of waiting for the peer to
    // answer.
    if (!MakeNonBlocking(socket) ||
        (connect(socket, address.Raw(), int(address.length)) != 0 && WSAGetLastError() != WSAEWOULDBLOCK)) {
        error = WSAGetLastError();
        closesocket(socket);
        return NoSocket;
    }
    return Handle(socket);
}

bool ConnectSettled(SocketHandle socket, int timeoutMs)
{
    return Ready(socket, true, timeoutMs);
}

int ConnectResult(SocketHandle socket)
{
    int error = 0;
    int length = sizeof error;
    // SO_ERROR holds the connect's pending error, 0 when it succeeded.
    if (getsockopt(Native(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
        return WSAGetLastError();
    return error;
}

bool ConnectionWaiting(SocketHandle listener, int timeoutMs)
{
    return Ready(listener, false, timeoutMs);
}

void CloseSocket(SocketHandle socket)
{
    closesocket(Native(socket));
}

std::unique_ptr<Device> ConnectionPort(SocketHandle socket, bool ip232)
{
    const BOOL on = TRUE;
    setsockopt(Native(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    MakeNonBlocking(Native(socket));
    // SocketPort owns the socket from here and closes it when destroyed.
    auto port = std::make_unique<SocketPort>(Native(socket));
    if (!ip232)
        return port;
    return std::make_unique<Ip232Port>(std::move(port));
}

} // namespace torvane
