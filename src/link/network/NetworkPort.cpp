#include "link/network/NetworkPort.h"

#include "link/ReattachingPort.h"
#include "link/network/ConnectingSource.h"
#include "link/network/ListeningSource.h"
#include "link/network/Sockets.h"

namespace torvane {

namespace {

// Without an address a listener is for this machine only.
constexpr const char* DefaultListenAddress = "127.0.0.1";

std::unique_ptr<BytePort> OpenListener(const NetworkDevice& device, PortEvents& events, PortFailure& failure)
{
    const std::string host = device.host.empty() ? DefaultListenAddress : device.host;
    const std::string naming = HostPortText(host, device.port);
    const auto addresses = ResolveAddresses(host, device.port, true, failure);
    if (addresses.empty())
        return nullptr;
    const SocketHandle listener = StartListening(addresses.front(), naming, failure);
    if (listener == NoSocket)
        return nullptr;
    const SocketAddress bound = LocalAddressOf(listener);
    events.PortNotice("Listening on " + bound.Text());
    if (!bound.IsLoopback())
        events.PortNotice("Warning: anyone who can reach this address can read the served files, and delete them "
                          "with \"Protect deleting\" off");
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
        int error = ConnectTimedOut;
        const SocketHandle socket = StartConnect(address, error);
        if (socket != NoSocket) {
            if (ConnectSettled(socket, timeoutMs))
                error = ConnectResult(socket);
            if (error == 0)
                return ConnectionPort(socket, device.ip232);
            CloseSocket(socket);
        }
        failure = PortFailure{target, "", error};
    }
    return nullptr;
}

} // namespace torvane
