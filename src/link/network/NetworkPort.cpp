// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/NetworkPort.h"

#include "link/device/ReattachingPort.h"
#include "link/network/ConnectingSource.h"
#include "link/network/ListeningSource.h"
#include "link/network/Sockets.h"

namespace torvane {

namespace {

// Without an address a listener is for this machine only.
constexpr const char* DefaultListenAddress = "127.0.0.1";

// Binds now, so a port in use or an address that is not this machine's fails at start-up rather
// than when a connection comes; only the first resolved address is bound.
std::unique_ptr<BytePort> OpenListener(const NetworkEndpoint& endpoint, PortEvents& events, TickSource& ticks,
                                       PortFailure& failure)
{
    const std::string host = endpoint.host.empty() ? DefaultListenAddress : endpoint.host;
    const std::string naming = HostPortText(host, endpoint.port);
    // With passive set the addresses are for binding; an empty list means ResolveAddresses has
    // already put the resolver's reason in failure.
    const auto addresses = ResolveAddresses(host, endpoint.port, true, failure);
    if (addresses.empty())
        return nullptr;
    const SocketHandle listener = StartListening(addresses.front(), naming, failure);
    if (listener == NoSocket)
        return nullptr;
    // The notice names the address actually bound, not the one asked for: with port "0" it shows
    // the port the system chose.
    const SocketAddress bound = LocalAddressOf(listener);
    events.PortNotice("Listening on " + bound.Text());
    if (!bound.IsLoopback())
        events.PortNotice("Warning: anyone who can reach this address can read the served files, and delete them "
                          "with \"Protect deleting\" off");
    auto source = std::make_unique<ListeningSource>(listener, endpoint.ip232, events, ticks);
    return std::make_unique<ReattachingPort>(std::move(source), nullptr, events);
}

// The name is resolved once, here, so one that does not resolve fails at start-up; the addresses
// then move into ConnectingSource, which does the connecting.
std::unique_ptr<BytePort> OpenConnector(const NetworkEndpoint& endpoint, PortEvents& events, TickSource& ticks,
                                        PortFailure& failure)
{
    auto addresses = ResolveAddresses(endpoint.host, endpoint.port, false, failure);
    if (addresses.empty())
        return nullptr;
    const std::string target = HostPortText(endpoint.host, endpoint.port);
    events.PortNotice("Connecting to " + target);
    auto source = std::make_unique<ConnectingSource>(std::move(addresses), target, endpoint.ip232, events, ticks);
    return std::make_unique<ReattachingPort>(std::move(source), nullptr, events);
}

} // namespace

std::unique_ptr<BytePort> OpenNetworkPort(const NetworkEndpoint& endpoint, PortEvents& events, TickSource& ticks,
                                          PortFailure& failure)
{
    if (endpoint.role == NetworkEndpoint::Role::Listen)
        return OpenListener(endpoint, events, ticks, failure);
    return OpenConnector(endpoint, events, ticks, failure);
}

// Tries the resolved addresses in the resolver's order and returns the first that connects. When
// resolving fails, ResolveAddresses has filled failure and the loop never runs. Each address that
// fails overwrites failure, so the reason reported is the last address's.
std::unique_ptr<Device> ConnectOnce(const NetworkEndpoint& endpoint, int timeoutMs, PortFailure& failure)
{
    const std::string target = HostPortText(endpoint.host, endpoint.port);
    for (const SocketAddress& address : ResolveAddresses(endpoint.host, endpoint.port, false, failure)) {
        // Starts as the timeout so that a connection still under way after timeoutMs is reported
        // as timed out; StartConnect overwrites it when it fails at once.
        int error = ConnectTimedOut;
        const SocketHandle socket = StartConnect(address, error);
        if (socket != NoSocket) {
            if (ConnectSettled(socket, timeoutMs))
                error = ConnectResult(socket);
            if (error == 0)
                return ConnectionPort(socket, endpoint.ip232);
            // The failed socket is closed before the next address is tried.
            CloseSocket(socket);
        }
        failure = PortFailure{target, "", error};
    }
    return nullptr;
}

} // namespace torvane
