// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/parallel/ParallelRegisters.h"

#include "link/parallel/posix/IoPortRegisters.h"
#include "link/parallel/posix/PpdevRegisters.h"

namespace torvane {

// Chooses the register route by the device text alone, passing dataPort and failure on unchanged.
std::unique_ptr<RegisterAccess> OpenParallelRegisters(const std::string& device, uint16_t dataPort,
                                                      PortFailure& failure)
{
    // Only the exact text DirectPortIo means port I/O; any other text is opened as a ppdev path.
    if (device == DirectPortIo)
        return OpenIoPortRegisters(dataPort, failure);
    return OpenPpdevRegisters(device, dataPort, failure);
}

} // namespace torvane
