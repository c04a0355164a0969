/*
 * Maps a port name to its configured device and opens it. A serial name whose device parses as a
 * network endpoint goes to the network opener. Otherwise the serial device is opened and wrapped
 * in a ReattachingPort together with a SerialDeviceSource for the same device. A parallel name
 * gets register access at its data port address, through direct I/O when the device is
 * DirectPortIo, otherwise through the device path.
 */
#include "link/DevicePortOpener.h"

#include "link/ReattachingPort.h"
#include "link/network/NetworkPort.h"
#include "link/parallel/IoPortRegisters.h"
#include "link/parallel/PpdevRegisters.h"
#include "link/serial/SerialDevice.h"
#include "link/serial/SerialDeviceSource.h"

namespace torvane {

std::unique_ptr<BytePort> DevicePortOpener::OpenSerial(const std::string& portName, PortEvents& events,
                                                       PortFailure& failure)
{
    const std::string& device = devices_.PathOf(portName);
    if (const auto network = ParseNetworkEndpoint(device))
        return OpenNetworkPort(*network, events, failure);
    auto opened = OpenSerialDevice(device, failure);
    if (!opened)
        return nullptr;
    return std::make_unique<ReattachingPort>(std::make_unique<SerialDeviceSource>(portName, device, events),
                                             std::move(opened), events);
}

std::unique_ptr<RegisterAccess> DevicePortOpener::OpenParallel(const std::string& portName, PortFailure& failure)
{
    const std::string& device = devices_.PathOf(portName);
    const uint16_t dataPort = ParallelAddressesOf(portName).DataPort;
    if (device == DirectPortIo)
        return OpenIoPortRegisters(dataPort, failure);
    return OpenPpdevRegisters(device, dataPort, failure);
}

} // namespace torvane
