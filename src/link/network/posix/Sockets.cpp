#include "link/network/Sockets.h"

#include "link/device/posix/FdPort.h"
#include "link/network/Ip232Port.h"
#include "link/network/NetworkEndpoint.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace torvane {

namespace {

static_assert(sizeof(sockaddr_storage) <= sizeof(SocketAddress::storage));

template <typename Address>
const Address& As(const SocketAddress& address)
{
    return *reinterpret_cast<const Address*>(address.storage.data());
}

int Fd(SocketHandle socket)
{
    return int(socket);
}

SocketAddress AddressOf(SocketHandle socket, int (*query)(int, sockaddr*, socklen_t*))
{
    SocketAddress address;
    socklen_t length = sizeof address.storage;
    if (query(Fd(socket), reinterpret_cast<sockaddr*>(address.storage.data()), &length) == 0)
        address.length = length;
    return address;
}

// True when `fd` has `events` within `timeoutMs`.
bool Ready(int fd, short events, int timeoutMs)
{
    pollfd pfd{fd, events, 0};
    return ::poll(&pfd, 1, timeoutMs) > 0;
}

} // namespace

const int ConnectTimedOut = ETIMEDOUT;

std::string SocketAddress::Text() const
{
    char host[NI_MAXHOST] = "?";
    char port[NI_MAXSERV] = "?";
    getnameinfo(Raw(), length, host, sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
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

std::vector<SocketAddress> ResolveAddresses(const std::string& host, const std::string& port, bool passive,
                                            PortFailure& failure)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    addrinfo* found = nullptr;
    const int result = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    std::vector<SocketAddress> addresses;
    if (result != 0) {
        failure = result == EAI_SYSTEM ? PortFailure{HostPortText(host, port), "", errno}
                                       : PortFailure{HostPortText(host, port), "", 0, gai_strerror(result)};
        return addresses;
    }
    for (const addrinfo* a = found; a; a = a->ai_next) {
        SocketAddress address;
        std::copy_n(reinterpret_cast<const unsigned char*>(a->ai_addr), a->ai_addrlen, address.storage.data());
        address.length = a->ai_addrlen;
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

SocketHandle StartListening(const SocketAddress& address, const std::string& naming, PortFailure& failure)
{
    const int fd = ::socket(As<sockaddr_storage>(address).ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
        bind(fd, address.Raw(), address.length) == 0 && listen(fd, 4) == 0)
        return fd;
    failure = PortFailure{naming, "", errno};
    if (fd >= 0)
        ::close(fd);
    return NoSocket;
}

SocketHandle AcceptConnection(SocketHandle listener, SocketAddress& peer)
{
    socklen_t length = sizeof peer.storage;
    const int fd = accept4(Fd(listener), reinterpret_cast<sockaddr*>(peer.storage.data()), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    peer.length = length;
    return fd >= 0 ? fd : NoSocket;
}

SocketHandle StartConnect(const SocketAddress& address, int& error)
{
    const int fd = ::socket(As<sockaddr_storage>(address).ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return NoSocket;
    }
    if (connect(fd, address.Raw(), address.length) != 0 && errno != EINPROGRESS) {
        error = errno;
        ::close(fd);
        return NoSocket;
    }
    return fd;
}

bool ConnectSettled(SocketHandle socket, int timeoutMs)
{
    return Ready(Fd(socket), POLLOUT, timeoutMs);
}

int ConnectResult(SocketHandle socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(Fd(socket), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

bool ConnectionWaiting(SocketHandle listener, int timeoutMs)
{
    return Ready(Fd(listener), POLLIN, timeoutMs);
}

void CloseSocket(SocketHandle socket)
{
    ::close(Fd(socket));
}

std::unique_ptr<Device> ConnectionPort(SocketHandle socket, bool ip232)
{
    // A peer that closes while we write ends the connection, not the
    // program.
    std::signal(SIGPIPE, SIG_IGN);
    const int fd = Fd(socket);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto port = std::make_unique<FdPort>(fd);
    if (!ip232)
        return port;
    return std::make_unique<Ip232Port>(std::move(port));
}

} // namespace torvane
