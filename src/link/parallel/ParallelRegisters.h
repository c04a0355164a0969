// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortFailure.h"
#include "link/parallel/RegisterAccess.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace torvane {

// What --device LPTn=io asks for: the registers by direct port input and
// output, bypassing the kernel's parport driver.
inline constexpr const char* DirectPortIo = "io";

// The registers of the parallel port whose data register is at `dataPort`,
// reached through `device`: DirectPortIo, or the port's device
// (/dev/parportN, through the kernel's ppdev driver). Null, with the reason
// in `failure`, when they cannot be had; Windows never gives them.
std::unique_ptr<RegisterAccess> OpenParallelRegisters(const std::string& device, uint16_t dataPort,
                                                      PortFailure& failure);

// "I/O ports 0x378-0x379": the addresses direct port I/O asks for.
inline std::string IoPortRange(uint16_t dataPort)
{
    char text[32];
    std::snprintf(text, sizeof text, "I/O ports 0x%X-0x%X", unsigned(dataPort), unsigned(dataPort + 1));
    return text;
}

} // namespace torvane
