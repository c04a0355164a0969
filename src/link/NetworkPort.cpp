/*
 * Opens the network forms of a serial port. A listener resolves its host, or the loopback address
 * when none is given, binds the first address and warns when that address is reachable from other
 * machines. A connector resolves all addresses and leaves the connecting to a ConnectingSource.
 * Both are wrapped in a ReattachingPort that starts with no device. ConnectOnce instead tries each
 * address in turn, waiting up to the timeout on each, and returns the first connection made.
 */
#include "link/NetworkPort.h"

#include "link/ConnectingSource.h"
#include "link/ListeningSource.h"
#include "link/ReattachingPort.h"
#include "link/Sockets.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace torvane {

namespace {

// Without an address a listener is for this machine only.
constexpr const char* DefaultListenAddress = "127.0.0.1";

int BoundListener(const SocketAddress& address, PortFailure& failure, const std::string& naming)
{
    // The socket's family follows the resolved address, so IPv4 and IPv6 addresses both work.
    const int fd = socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
        bind(fd, address.Raw(), address.length) == 0 && listen(fd, 4) == 0)
        return fd;
    // errno holds the error of the step that failed, since the && chain stops at it.
    failure = PortFailure{naming, "", errno};
    if (fd >= 0)
        ::close(fd);
    return -1;
}

std::unique_ptr<BytePort> OpenListener(const NetworkDevice& device, PortEvents& events, PortFailure& failure)
{
    const std::string host = device.host.empty() ? DefaultListenAddress : device.host;
    const std::string naming = HostPortText(host, device.port);
    const auto addresses = ResolveAddresses(host, device.port, true, failure);
    if (addresses.empty())
        return nullptr;
    const int listener = BoundListener(addresses.front(), failure, naming);
    if (listener < 0)
        return nullptr;
    const SocketAddress bound = LocalAddressOf(listener);
    events.PortNotice("Listening on " + bound.Text());
    if (!bound.IsLoopback())
        events.PortNotice("Warning: anyone who can reach this address can read the served files, and delete them "
                          "with \"Protect deleting\" off");
    // No opened device is passed in, so the first one comes from the source when a caller arrives.
    return std::make_unique<ReattachingPort>(std::make_unique<ListeningSource>(listener, device.ip232, events), nullptr,
                                             events);
}

std::unique_ptr<BytePort> OpenConnector(const NetworkDevice& device, PortEvents& events, PortFailure& failure)
{
    auto addresses = ResolveAddresses(device.host, device.port, false, failure);
    if (addresses.empty())
        return nullptr;
    const std::string target = HostPortText(device.host, device.port);
    events.PortNotice("Connecting to " + target);
    auto source = std::make_unique<ConnectingSource>(std::move(addresses), target, device.ip232, events);
    return std::make_unique<ReattachingPort>(std::move(source), nullptr, events);
}

} // namespace

std::unique_ptr<BytePort> OpenNetworkPort(const NetworkDevice& device, PortEvents& events, PortFailure& failure)
{
    if (device.role == NetworkDevice::Role::Listen)
        return OpenListener(device, events, failure);
    return OpenConnector(device, events, failure);
}

std::unique_ptr<DevicePort> ConnectOnce(const NetworkDevice& device, int timeoutMs, PortFailure& failure)
{
    const std::string target = HostPortText(device.host, device.port);
    for (const SocketAddress& address : ResolveAddresses(device.host, device.port, false, failure)) {
        // A connect that is not ready within the timeout keeps ETIMEDOUT.
        int error = ETIMEDOUT;
        const int fd = StartConnect(address);
        if (fd < 0) {
            error = errno;
        } else {
            pollfd pfd{fd, POLLOUT, 0};
            if (::poll(&pfd, 1, timeoutMs) > 0)
                error = ConnectResult(fd);
            if (error == 0)
                return ConnectionPort(fd, device.ip232);
            ::close(fd);
        }
        // Each failed address overwrites failure, so on return it describes the last one tried.
        failure = PortFailure{target, "", error};
    }
    return nullptr;
}

} // namespace torvane
