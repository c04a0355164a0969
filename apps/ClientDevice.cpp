#include "ClientDevice.h"

#include "link/NetworkDevice.h"
#include "link/NetworkPort.h"
#include "link/SerialPort.h"
#include "link/SystemError.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace torvane {

namespace {

constexpr std::string_view TcpPrefix = "tcp:";
constexpr int ConnectTimeoutMs = 5000;

std::unique_ptr<BytePort> OpenTcp(const std::string& device, std::string& error)
{
    std::optional<NetworkDevice> target;
    try {
        target = ParseNetworkDevice("connect:" + device.substr(TcpPrefix.size()));
    } catch (const std::invalid_argument&) {
        error = "--device " + device + ": expected tcp:HOST:PORT or tcp:HOST:PORT,ip232, the port a number from 1 "
                "to 65535";
        return nullptr;
    }
    PortFailure failure;
    auto port = ConnectOnce(*target, ConnectTimeoutMs, failure);
    if (!port)
        error = "cannot connect to " + failure.Text();
    return port;
}

} // namespace

std::unique_ptr<BytePort> OpenClientDevice(const std::string& device, std::string& error)
{
    if (device.starts_with(TcpPrefix))
        return OpenTcp(device, error);
    PortFailure failure;
    try {
        auto port = OpenSerialDevice(device, failure);
        if (!port)
            error = failure.device.empty() ? "cannot open " + device + ": " + std::strerror(errno) : failure.Text();
        return port;
    } catch (const SystemError& systemError) {
        error = "cannot set up " + device + ": " + systemError.what();
        return nullptr;
    }
}

} // namespace torvane
