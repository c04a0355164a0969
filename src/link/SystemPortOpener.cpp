// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SystemPortOpener.h"

#include "link/device/ReattachingPort.h"
#include "link/network/NetworkPort.h"
#include "link/parallel/ParallelRegisters.h"
#include "link/serial/SerialDevice.h"
#include "link/serial/SerialDeviceSource.h"

namespace torvane {

// A device path that parses as a listen:, connect: or tcp: endpoint goes to the network opener;
// any other path is opened as a serial device. A failed first open returns null with the reason in
// failure. Otherwise the open device and a source for the same path go into a ReattachingPort, so
// a later loss of the device can be recovered.
std::unique_ptr<BytePort> SystemPortOpener::OpenSerial(const std::string& portName, PortEvents& events,
                                                       TickSource& ticks, PortFailure& failure)
{
    const std::string& device = devices_.PathOf(portName);
    if (const auto network = ParseNetworkEndpoint(device))
        return OpenNetworkPort(*network, events, ticks, failure);
    auto opened = OpenSerialDevice(device, failure);
    if (!opened)
        return nullptr;
    return std::make_unique<ReattachingPort>(std::make_unique<SerialDeviceSource>(portName, device, events),
                                             std::move(opened), events);
}

std::unique_ptr<RegisterAccess> SystemPortOpener::OpenParallel(const std::string& portName, PortFailure& failure)
{
    // Both the device path and the data-port address come from the port name.
    return OpenParallelRegisters(devices_.PathOf(portName), ParallelAddressesOf(portName).DataPort, failure);
}

} // namespace torvane
