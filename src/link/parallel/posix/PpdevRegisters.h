// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortFailure.h"
#include "link/parallel/RegisterAccess.h"

#include <cstdint>
#include <memory>
#include <string>

namespace torvane {

// Opens a parallel port through the kernel's ppdev driver (/dev/parportN)
// and claims it; the registers then answer at `dataPort` and the address
// after it. Null, with the reason in `failure`, when the device cannot be
// opened or claimed. The claim lasts until the program ends.
std::unique_ptr<RegisterAccess> OpenPpdevRegisters(const std::string& path, uint16_t dataPort, PortFailure& failure);

} // namespace torvane
