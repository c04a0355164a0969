// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Peer.h"
#include "support/ByteLiterals.h"

#include <cstdint>
#include <vector>

namespace torvane::test {

// The PC's status packets byte for byte.
inline const std::vector<uint8_t> OkWire{0x80, 0x00, 0x2F};
inline const std::vector<uint8_t> EndWire{0x81, 0x00, 0xEB};
inline const std::vector<uint8_t> RepeatWire{0x82, 0x00, 0xBE};
inline const std::vector<uint8_t> OpenErrorWire{0x83, 0x00, 0x7A};

// File contents that do not repeat every 255 or 256 bytes, so a block
// sent twice or out of order shows.
inline std::vector<uint8_t> Pattern(size_t size, unsigned seed = 1)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

inline std::vector<uint8_t> DataWire(std::span<const uint8_t> payload)
{
    return Peer::Encode(ptData, payload);
}

} // namespace torvane::test
