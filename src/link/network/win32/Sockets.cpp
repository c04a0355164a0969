#include "link/network/Sockets.h"

#include "link/network/Ip232Port.h"
#include "link/network/NetworkEndpoint.h"
#include "link/network/win32/SocketPort.h"

#include <algorithm>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace torvane {

namespace {

static_assert(sizeof(sockaddr_storage) <= sizeof(SocketAddress::storage));

// Winsock works once a program has asked for it; it stays up until the
// program ends.
void StartWinsock()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

template <typename Address>
const Address& As(const SocketAddress& address)
{
    return *reinterpret_cast<const Address*>(address.storage.data());
}

SOCKET Native(SocketHandle socket)
{
    return SOCKET(socket);
}

SocketHandle Handle(SOCKET socket)
{
    return socket == INVALID_SOCKET ? NoSocket : SocketHandle(socket);
}

bool MakeNonBlocking(SOCKET socket)
{
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

SocketAddress AddressOf(SocketHandle socket, int(WSAAPI* query)(SOCKET, sockaddr*, int*))
{
    SocketAddress address;
    int length = int(sizeof address.storage);
    if (query(Native(socket), reinterpret_cast<sockaddr*>(address.storage.data()), &length) == 0)
        address.length = uint32_t(length);
    return address;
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
    FD_SET(Native(socket), &failed);
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    return select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, forWriting ? &failed : nullptr,
                  &limit) > 0;
}

} // namespace

const int ConnectTimedOut = WSAETIMEDOUT;

std::string SocketAddress::Text() const
{
    char host[NI_MAXHOST] = "?";
    char port[NI_MAXSERV] = "?";
    getnameinfo(Raw(), socklen_t(length), host, sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
    return HostPortText(host, port);
}

bool SocketAddress::IsLoopback() const
{
    const auto family = As<sockaddr_storage>(*this).ss_family;
    if (family == AF_INET)
        return (ntohl(As<sockaddr_in>(*this).sin_addr.s_addr) >> 24) == 127;
    if (family == AF_INET6)
        return IN6_IS_ADDR_LOOPBACK(&As<sockaddr_in6>(*this).sin6_addr) != 0;
    return false;
}

// The resolver's errors are Winsock error codes, which the system describes.
std::vector<SocketAddress> ResolveAddresses(const std::string& host, const std::string& port, bool passive,
                                            PortFailure& failure)
{
    StartWinsock();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    addrinfo* found = nullptr;
    const int result = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    std::vector<SocketAddress> addresses;
    if (result != 0) {
        failure = PortFailure{HostPortText(host, port), "", result};
        return addresses;
    }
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

// SO_EXCLUSIVEADDRUSE: on Windows SO_REUSEADDR would let another program
// take over an address in use, where the exclusive use keeps it ours.
SocketHandle StartListening(const SocketAddress& address, const std::string& naming, PortFailure& failure)
{
    StartWinsock();
    const SOCKET socket = ::socket(As<sockaddr_storage>(address).ss_family, SOCK_STREAM, IPPROTO_TCP);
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
    const SOCKET socket = accept(Native(listener), reinterpret_cast<sockaddr*>(peer.storage.data()), &length);
    if (socket == INVALID_SOCKET)
        return NoSocket;
    peer.length = uint32_t(length);
    MakeNonBlocking(socket);
    return Handle(socket);
}

// A connection under way answers "would block", not "in progress".
SocketHandle StartConnect(const SocketAddress& address, int& error)
{
    StartWinsock();
    const SOCKET socket = ::socket(As<sockaddr_storage>(address).ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) {
        error = WSAGetLastError();
        return NoSocket;
    }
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
    auto port = std::make_unique<SocketPort>(Native(socket));
    if (!ip232)
        return port;
    return std::make_unique<Ip232Port>(std::move(port));
}

} // namespace torvane
