// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Peer.h"
#include "support/MemoryPort.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace torvane::test {

// What the C64 sends back to one packet from the PC (nothing, to stay quiet).
using PacketAnswer = std::function<std::vector<uint8_t>(const PeerPacket&)>;

// Lets the port answer the PC as a C64 does: whenever the PC has written a
// whole packet, `answer` is asked for the reply, which is queued at once.
// The first `skip` bytes the PC writes (the echo of the command byte) are
// not a packet.
void AnswerPackets(MemoryPort& port, PacketAnswer answer, size_t skip = 1);

} // namespace torvane::test
