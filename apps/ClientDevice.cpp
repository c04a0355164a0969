/*
 * Opens the client's end of the cable, taking a "tcp:" prefix as a network connection and any
 * other text as a serial device path. OpenTcp and OpenSerial each return the raw Device, or null
 * with a sentence for the user in `error`. OpenClientDevice picks one of the two by the prefix and
 * wraps whatever opened in a WatchedPort, together with the device text and the tick source.
 */
#include "ClientDevice.h"

#include "WatchedPort.h"
#include "link/SystemError.h"
#include "link/network/NetworkEndpoint.h"
#include "link/network/NetworkPort.h"
#include "link/serial/SerialDevice.h"

#include <stdexcept>

namespace torvane {

namespace {

constexpr std::string_view TcpPrefix = "tcp:";
constexpr int ConnectTimeoutMs = 5000;

std::unique_ptr<Device> OpenTcp(const std::string& device, std::string& error)
{
    std::optional<NetworkEndpoint> target;
    try {
        // The prefix is swapped for "connect:" so that the shared parser reads a connecting
        // endpoint: "tcp:host:6400" becomes "connect:host:6400".
        target = ParseNetworkEndpoint("connect:" + device.substr(TcpPrefix.size()));
    } catch (const std::invalid_argument&) {
        error = "--device " + device + ": expected tcp:HOST:PORT or tcp:HOST:PORT,ip232, the port a number from 1 "
                "to 65535";
        return nullptr;
    }
    PortFailure failure;
    // One attempt only, given at most 5000 ms; on failure `failure` names the target and the
    // reason.
    auto port = ConnectOnce(*target, ConnectTimeoutMs, failure);
    if (!port)
        error = "cannot connect to " + failure.Text();
    return port;
}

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

std::unique_ptr<BytePort> OpenClientDevice(const std::string& device, TickSource& ticks, std::string& error)
{
    // The prefix test is case-sensitive, so "TCP:..." is taken as a serial path.
    auto port = device.starts_with(TcpPrefix) ? OpenTcp(device, error) : OpenSerial(device, error);
    if (!port)
        return nullptr;
    return std::make_unique<WatchedPort>(std::move(port), device, ticks);
}

} // namespace torvane
