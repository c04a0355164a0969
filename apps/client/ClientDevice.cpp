// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientDevice.h"

#include "WatchedPort.h"
#include "link/SystemError.h"
#include "link/network/NetworkEndpoint.h"
#include "link/network/NetworkPort.h"
#include "link/serial/SerialDevice.h"

#include <stdexcept>

namespace torvane {

namespace {

constexpr int ConnectTimeoutMs = 5000;

// A single attempt with a 5000 ms limit; a failure fills `error` from PortFailure's text.
std::unique_ptr<Device> OpenConnection(const NetworkEndpoint& server, std::string& error)
{
    PortFailure failure;
    auto port = ConnectOnce(server, ConnectTimeoutMs, failure);
    if (!port)
        error = "cannot connect to " + failure.Text();
    return port;
}

// A serial open fails in one of two ways: null with `failure` filled, or a thrown SystemError
// whose detail becomes the message.
std::unique_ptr<Device> OpenSerial(const std::string& device, std::string& error)
{
    PortFailure failure;
    try {
        auto port = OpenSerialDevice(device, failure);
        if (!port)
            error = "cannot open " + failure.Text();
        return port;
    } catch (const SystemError& systemError) {
        // It names the device already.
        error = systemError.Detail();
        return nullptr;
    }
}

} // namespace

// This serves as the --device check in ClientOptions, where an empty result accepts. Text that is
// not in network form is left to be a serial path; a listen endpoint is refused with a hint, and a
// malformed network form gets the parser's message.
std::string ClientDeviceFault(const std::string& device)
{
    try {
        const auto network = ParseNetworkEndpoint(device);
        if (network && network->role == NetworkEndpoint::Role::Listen)
            return "\"" + device + "\": the client connects to a listening server: connect:HOST:PORT";
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return {};
}

std::unique_ptr<BytePort> OpenClientDevice(const std::string& device, TickSource& ticks, std::string& error)
{
    // The parse is repeated here; it succeeds for a device that ClientDeviceFault accepted, and a
    // null result means a serial path.
    const auto network = ParseNetworkEndpoint(device);
    auto port = network ? OpenConnection(*network, error) : OpenSerial(device, error);
    if (!port)
        return nullptr;
    // The kind tells WatchedPort whether it guards a connection or a serial device.
    const auto kind = network ? WatchedPort::Kind::Connection : WatchedPort::Kind::SerialDevice;
    return std::make_unique<WatchedPort>(std::move(port), device, kind, ticks);
}

} // namespace torvane
