// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/parallel/ParallelRegisters.h"

#include <windows.h>

namespace torvane {

// Windows gives a program neither a driver like ppdev nor direct port
// I/O: the cable's registers cannot be had, whichever way is asked for.
std::unique_ptr<RegisterAccess> OpenParallelRegisters(const std::string& device, uint16_t dataPort,
                                                      PortFailure& failure)
{
    const std::string tried = device == DirectPortIo ? IoPortRange(dataPort) : device;
    failure = {tried, "", ERROR_NOT_SUPPORTED, "Windows gives this program no access to the parallel port's registers"};
    return nullptr;
}

} // namespace torvane
