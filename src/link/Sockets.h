#pragma once

#include "link/DevicePort.h"
#include "link/PortFailure.h"

#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace torvane {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    const sockaddr* Raw() const { return reinterpret_cast<const sockaddr*>(&storage); }
    // "127.0.0.1:25232", "[::1]:25232".
    std::string Text() const;
    bool IsLoopback() const;
};

// The addresses of HOST:PORT, to listen on (`passive`) or to connect to.
// Empty, with the resolver's reason in `failure`, when there are none.
std::vector<SocketAddress> ResolveAddresses(const std::string& host, const std::string& port, bool passive,
                                            PortFailure& failure);

// The address a socket is bound to, or its peer's.
SocketAddress LocalAddressOf(int fd);
SocketAddress PeerAddressOf(int fd);

// A non-blocking socket connecting to `address`; the connection may still
// be under way. -1 with errno set when it failed at once.
int StartConnect(const SocketAddress& address);
// The outcome of a connection under way once the socket is writable: 0, or
// the system's error.
int ConnectResult(int fd);

// The port over an established connection, which it owns: Nagle's algorithm
// off, so that single bytes go out at once, and the IP232 framing when asked.
std::unique_ptr<DevicePort> ConnectionPort(int fd, bool ip232);

} // namespace torvane
