/*
 * Turns host and port text into socket addresses, formats and classifies them, starts non-blocking
 * connections and reads their outcome, and wraps an established socket in a byte port. A
 * connection out runs in order: ResolveAddresses gives the candidates, StartConnect begins on one,
 * ConnectResult gives the outcome once the socket is writable, and ConnectionPort turns the socket
 * into an FdPort, inside an Ip232Port when asked.
 */
#include "link/Sockets.h"

#include "link/FdPort.h"
#include "link/Ip232Port.h"
#include "link/NetworkDevice.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

namespace torvane {

std::string SocketAddress::Text() const
{
    char host[NI_MAXHOST] = "?";
    char port[NI_MAXSERV] = "?";
    // NI_NUMERICHOST and NI_NUMERICSERV make getnameinfo print numbers without a name lookup, so
    // formatting never waits on a resolver.
    getnameinfo(Raw(), length, host, sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
    // HostPortText brackets a host that holds a colon, which is how IPv6 text gets its "[::1]"
    // form.
    return HostPortText(host, port);
}

bool SocketAddress::IsLoopback() const
{
    if (storage.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(storage);
        return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
    }
    if (storage.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(storage);
        return IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr) != 0;
    }
    // Any other family, such as a local socket, is not loopback.
    return false;
}

std::vector<SocketAddress> ResolveAddresses(const std::string& host, const std::string& port, bool passive,
                                            PortFailure& failure)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV makes a port that is not a number fail here instead of being looked up as a
    // service name.
    hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    addrinfo* found = nullptr;
    const int result = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    std::vector<SocketAddress> addresses;
    if (result != 0) {
        // With EAI_SYSTEM the reason is in errno; otherwise the resolver's own text is kept, with
        // code 0.
        failure = result == EAI_SYSTEM ? PortFailure{HostPortText(host, port), "", errno}
                                       : PortFailure{HostPortText(host, port), "", 0, gai_strerror(result)};
        return addresses;
    }
    // The results are copied in resolver order before freeaddrinfo, so every SocketAddress owns
    // its bytes.
    for (const addrinfo* a = found; a; a = a->ai_next) {
        SocketAddress address;
        std::copy_n(reinterpret_cast<const char*>(a->ai_addr), a->ai_addrlen, reinterpret_cast<char*>(&address.storage));
        address.length = a->ai_addrlen;
        addresses.push_back(address);
    }
    freeaddrinfo(found);
    return addresses;
}

namespace {

SocketAddress AddressOf(int fd, int (*query)(int, sockaddr*, socklen_t*))
{
    SocketAddress address;
    // The length goes in as the buffer size and comes back as the address's real size.
    address.length = sizeof address.storage;
    if (query(fd, reinterpret_cast<sockaddr*>(&address.storage), &address.length) != 0)
        address.length = 0;
    return address;
}

} // namespace

SocketAddress LocalAddressOf(int fd)
{
    return AddressOf(fd, getsockname);
}

SocketAddress PeerAddressOf(int fd)
{
    return AddressOf(fd, getpeername);
}

int StartConnect(const SocketAddress& address)
{
    // SOCK_NONBLOCK makes connect return EINPROGRESS instead of waiting for the peer.
    const int fd = socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, address.Raw(), address.length) != 0 && errno != EINPROGRESS) {
        // close may change errno, so the connect error is saved and put back for the caller.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int ConnectResult(int fd)
{
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR gives the connection's pending error; if getsockopt itself fails, its own errno is
    // returned.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

std::unique_ptr<DevicePort> ConnectionPort(int fd, bool ip232)
{
    // A peer that closes while we write ends the connection, not the
    // program.
    std::signal(SIGPIPE, SIG_IGN);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // FdPort expects a non-blocking descriptor, and an accepted socket may not be one yet.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto port = std::make_unique<FdPort>(fd);
    if (!ip232)
        return port;
    // The Ip232Port owns the FdPort and sends its line-up message as it is built.
    return std::make_unique<Ip232Port>(std::move(port));
}

} // namespace torvane
