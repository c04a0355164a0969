// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace torvane {

// Packet types, status values, and the command byte that opens a transaction.
enum TPacketType : uint8_t {
    ptData = 0x00,
    ptLoad = 0x01,
    ptSave = 0x02,
    ptDiskCommand = 0x03,
    ptAttention = 0x10,
    ptOk = 0x80,
    ptEnd = 0x81,
    ptRepeat = 0x82,
    ptOpenError = 0x83,
    ptDeleteError = 0x84,
    ptRenameError = 0x85,
    ptCancel = 0x89,
    ptError = 0xFF,
};

} // namespace torvane
