// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Peer.h"
#include "support/ByteLiterals.h"

#include <cstdint>
#include <vector>

namespace torvane::test {

// The C64's ptOk as a bad cable may deliver it: its header damaged, its
// payload damaged, and cut short after the first byte.
inline std::vector<std::vector<uint8_t>> DamagedOks()
{
    auto badHeader = Peer::Encode(ptOk, {});
    badHeader[2] ^= 0x01;
    auto badPayload = Peer::Encode(ptOk, Bytes({0x55}));
    badPayload.back() ^= 0x80;
    const std::vector<uint8_t> cutShort{ptOk}; // the rest never comes
    return {badHeader, badPayload, cutShort};
}

} // namespace torvane::test
