#include "link/DevicePortOpener.h"

#include "link/IoPortRegisters.h"
#include "link/PpdevRegisters.h"
#include "link/SerialPort.h"

namespace torvane {

std::unique_ptr<BytePort> DevicePortOpener::OpenSerial(const std::string& portName)
{
    return OpenSerialDevice(devices_.PathOf(portName));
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
