// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/Link.h"
#include "packet/Crc8.h"
#include "protocol/PacketType.h"

#include <array>
#include <cstdint>

namespace torvane {

// On the wire: type, length, CRC of those two; then, when length > 0, the
// payload and its own CRC.
struct TPacket {
    uint8_t HeaderCrc = 0;
    uint8_t PacketType = 0;
    uint8_t Length = 0;
    // Receive: the payload check result, 0 when good. Send: the payload CRC.
    uint8_t DataCrc = 0;
    // Receive: the payload followed by its received CRC byte.
    std::array<uint8_t, 256> Data{};
    // Receive only: the packet failed its header or payload check.
    bool Bad = false;
};

// Frames packets over the link. Reports nothing itself: callers read
// RxPacket.Bad, link.TimedOut and link.AbortRequested.
class PacketLayer {
public:
    explicit PacketLayer(Link& link) : link_(link) {}

    // Receives one packet into RxPacket. `firstByteTimeoutMs` limits the
    // first byte (0: no limit); every later byte gets 1000 ms.
    void ReceivePacket(uint16_t firstByteTimeoutMs);
    // Sends TxPacket as it stands, each byte within `timeoutMs`; calling it
    // again repeats the last packet.
    void SendPacket(uint16_t timeoutMs);
    void SendStatus(TPacketType type, uint16_t timeoutMs);

    TPacket RxPacket;
    TPacket TxPacket;

private:
    Link& link_;
    TCrc8 PacketCrc = 0;
};

} // namespace torvane
