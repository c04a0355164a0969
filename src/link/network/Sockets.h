// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortFailure.h"
#include "link/device/Device.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sockaddr;

namespace torvane {

// The system's sockets, as the network ports use them: what POSIX and
// Winsock share in Sockets.cpp, the calls that differ in posix/Sockets.cpp
// and win32/Sockets.cpp. Error codes are the system's (errno, or a Winsock
// error code); SystemErrorText describes them.

// A socket as the system knows it: a file descriptor, or on Windows a
// SOCKET; NoSocket where there is none.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle NoSocket = -1;

struct SocketAddress {
    // An address of any family, as the system's calls take it.
    alignas(8) std::array<unsigned char, 128> storage{};
    uint32_t length = 0;

    const sockaddr* Raw() const { return reinterpret_cast<const sockaddr*>(storage.data()); }
    // AF_INET, AF_INET6 ..., as a socket for this address is made.
    int Family() const;
    // "127.0.0.1:25232", "[::1]:25232".
    std::string Text() const;
    bool IsLoopback() const;
};

// The addresses of HOST:PORT, to listen on (`passive`) or to connect to.
// Empty, with the resolver's reason in `failure`, when there are none.
std::vector<SocketAddress> ResolveAddresses(const std::string& host, const std::string& port, bool passive,
                                            PortFailure& failure);

// The address a socket is bound to, or its peer's.
SocketAddress LocalAddressOf(SocketHandle socket);
SocketAddress PeerAddressOf(SocketHandle socket);

// A non-blocking socket bound to `address` and listening, held against
// other programs binding the same address. NoSocket, with the reason in
// `failure` (for the device `naming`), when it cannot be had.
SocketHandle StartListening(const SocketAddress& address, const std::string& naming, PortFailure& failure);
// A connection waiting at `listener`, non-blocking, and its peer's address;
// NoSocket when none is waiting.
SocketHandle AcceptConnection(SocketHandle listener, SocketAddress& peer);

// A non-blocking socket connecting to `address`; the connection may still
// be under way. NoSocket, with the system's error in `error`, when it
// failed at once.
SocketHandle StartConnect(const SocketAddress& address, int& error);
// Waits at most `timeoutMs` for a connection under way to be made or to
// fail; false when it is still under way.
bool ConnectSettled(SocketHandle socket, int timeoutMs);
// The outcome of a settled connection: 0, or the system's error.
int ConnectResult(SocketHandle socket);
// The error of a connection that did not answer in time.
extern const int ConnectTimedOut;

// Waits at most `timeoutMs` for a connection to come to `listener`; true
// when one is waiting.
bool ConnectionWaiting(SocketHandle listener, int timeoutMs);

void CloseSocket(SocketHandle socket);

// The port over an established connection, which it owns: Nagle's algorithm
// off, so that single bytes go out at once, and the IP232 framing when asked.
std::unique_ptr<Device> ConnectionPort(SocketHandle socket, bool ip232);

} // namespace torvane
