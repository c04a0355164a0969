// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortFailure.h"
#include "link/parallel/RegisterAccess.h"

#include <cstdint>
#include <memory>

namespace torvane {

// Direct port I/O at `dataPort` and the address after it, bypassing the
// kernel's parport driver (x86 only, and only for root). Null, with the
// reason in `failure`, when the system does not grant access to those
// addresses.
std::unique_ptr<RegisterAccess> OpenIoPortRegisters(uint16_t dataPort, PortFailure& failure);

} // namespace torvane
