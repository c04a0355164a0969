// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/Crc8.h"
#include "peer/Peer.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace torvane;

TEST(Crc8, CheckValueAndSelfCheck)
{
    constexpr std::string_view digits = "123456789";
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(digits.data()), digits.size());
    // 0xA1 is the expected checksum of the nine ASCII digits, the usual check input.
    EXPECT_EQ(Crc8Of(bytes), 0xA1);

    // Feeding the checksum in after the data brings the register to zero, which lets a receiver
    // check the data and its CRC byte in one pass.
    TCrc8 crc = 0;
    for (const uint8_t b : bytes)
        CrcUpdate(crc, b);
    CrcUpdate(crc, 0xA1);
    EXPECT_EQ(CrcGet(crc), 0);
}

TEST(Crc8, TableMatchesBitwiseDefinition)
{
    // Each table entry must equal its index run through eight rounds of the low-bit-first update,
    // which XORs in 0x8C whenever a 1 is shifted out.
    for (int i = 0; i < 256; ++i) {
        uint8_t crc = uint8_t(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint8_t((crc >> 1) ^ 0x8C) : uint8_t(crc >> 1);
        EXPECT_EQ(Crc8Table[size_t(i)], crc) << "entry " << i;
    }
}
