// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ByteLiterals.h"
#include "support/TransferWire.h"

#include <cstdint>
#include <vector>

namespace torvane::test {

// The PC's answers to a disk command, byte for byte.
inline const std::vector<uint8_t> DeleteErrorWire{0x84, 0x00, 0x14};
inline const std::vector<uint8_t> RenameErrorWire{0x85, 0x00, 0xD0};
inline const std::vector<uint8_t> ErrorWire{0xFF, 0x00, 0x81};

} // namespace torvane::test
