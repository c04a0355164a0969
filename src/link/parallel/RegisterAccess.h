// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace torvane {

// Byte-wide access to a parallel port's registers by their I/O address:
// the data register at the port's base address, the status register at the
// next one. Whatever reaches the hardware (the kernel's parport driver,
// direct port I/O) presents the registers as the PC-style port reads them:
// status bit 7 is the inverse of the Busy pin, the other bits read as their
// pins.
class RegisterAccess {
public:
    virtual ~RegisterAccess() = default;
    virtual uint8_t PortIn(uint16_t port) = 0;
    virtual void PortOut(uint16_t port, uint8_t value) = 0;
};

// The I/O addresses of the two registers the cable uses.
struct ParallelAddresses {
    uint16_t DataPort;
    uint16_t StatusPort;
};

// "LPT1" is the port at 0x378; any other name, "LPT2", the one at 0x278.
inline ParallelAddresses ParallelAddressesOf(std::string_view portName)
{
    const uint16_t dataPort = portName == "LPT1" ? 0x378 : 0x278;
    return {dataPort, uint16_t(dataPort + 1)};
}

} // namespace torvane
