// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace torvane {

// CRC-8/MAXIM (reflected polynomial 0x8C, initial value 0, no final XOR).
using TCrc8 = uint8_t;

extern const std::array<uint8_t, 256> Crc8Table;

inline void CrcSet(TCrc8& crc, uint8_t value)
{
    crc = value;
}
inline uint8_t CrcGet(const TCrc8& crc)
{
    return crc;
}
inline void CrcUpdate(TCrc8& crc, uint8_t b)
{
    crc = Crc8Table[crc ^ b];
}

// The CRC of a whole block, started from 0.
uint8_t Crc8Of(std::span<const uint8_t> bytes);

} // namespace torvane
