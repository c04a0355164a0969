// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/Sockets.h"

#include "link/network/NetworkEndpoint.h"

#include <algorithm>

// The platform's socket calls: posix/ or win32/ beside this file, as the
// build picks (src/CMakeLists.txt).
#include "SystemSockets.h"

namespace torvane {

namespace {

// The fixed storage must hold any address the system hands back, which As<sockaddr_storage> and
// the length given to getsockname and getpeername rely on.
static_assert(sizeof(sockaddr_storage) <= sizeof(SocketAddress::storage));

template <typename Address>
const Address& As(const SocketAddress& address)
{
    return *reinterpret_cast<const Address*>(address.storage.data());
}

// Runs getsockname or getpeername into the storage; when the call fails, length stays 0.
template <typename Query>
SocketAddress AddressOf(SocketHandle socket, Query query)
{
    SocketAddress address;
    SocketLength length = sizeof address.storage;
    if (query(Native(socket), reinterpret_cast<sockaddr*>(address.storage.data()), &length) == 0)
        address.length = uint32_t(length);
    return address;
}

} // namespace

int SocketAddress::Family() const
{
    return As<sockaddr_storage>(*this).ss_family;
}

std::string SocketAddress::Text() const
{
    char host[NI_MAXHOST] = "?";
    char port[NI_MAXSERV] = "?";
    // The numeric flags keep this from a name lookup; HostPortText adds the brackets an IPv6
    // address needs.
    getnameinfo(Raw(), SocketLength(length), host, sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
    return HostPortText(host, port);
}

// An IPv4 address written in IPv6 (::ffff:127.0.0.1) is the IPv4 address
// it holds.
bool SocketAddress::IsLoopback() const
{
    constexpr uint8_t LoopbackNet = 127;
    if (Family() == AF_INET)
        return (ntohl(As<sockaddr_in>(*this).sin_addr.s_addr) >> 24) == LoopbackNet;
    if (Family() != AF_INET6)
        return false;
    const in6_addr& address = As<sockaddr_in6>(*this).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&address))
        return address.s6_addr[12] == LoopbackNet;
    return IN6_IS_ADDR_LOOPBACK(&address) != 0;
}

std::vector<SocketAddress> ResolveAddresses(const std::string& host, const std::string& port, bool passive,
                                            PortFailure& failure)
{
    // Winsock must be started before getaddrinfo; on POSIX this does nothing.
    StartSockets();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV makes a service name such as "http" fail, as the port must be decimal;
    // AI_PASSIVE asks for addresses to bind rather than to connect to.
    hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    addrinfo* found = nullptr;
    const int result = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    std::vector<SocketAddress> addresses;
    if (result != 0) {
        failure = ResolverFailure(result, HostPortText(host, port));
        return addresses;
    }
    // Each result is copied, in the resolver's order, into the caller's own storage, so the list
    // outlives freeaddrinfo.
    for (const addrinfo* a = found; a; a = a->ai_next) {
        SocketAddress address;
        std::copy_n(reinterpret_cast<const unsigned char*>(a->ai_addr), a->ai_addrlen, address.storage.data());
        address.length = uint32_t(a->ai_addrlen);
        addresses.push_back(address);
    }
    freeaddrinfo(found);
    return addresses;
}

SocketAddress LocalAddressOf(SocketHandle socket)
{
    return AddressOf(socket, getsockname);
}

SocketAddress PeerAddressOf(SocketHandle socket)
{
    return AddressOf(socket, getpeername);
}

} // namespace torvane
