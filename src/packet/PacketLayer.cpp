// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/PacketLayer.h"

#include <algorithm>

namespace torvane {

namespace {

// Every byte of a packet after the first.
constexpr uint16_t PacketByteTimeoutMs = 1000;

} // namespace

void PacketLayer::ReceivePacket(uint16_t firstByteTimeoutMs)
{
    TPacket& rx = RxPacket;
    link_.TimeoutMs = firstByteTimeoutMs;
    rx.Bad = false;
    rx.PacketType = link_.ReceiveByte();
    if (link_.TimedOut || link_.AbortRequested)
        return;
    link_.TimeoutMs = PacketByteTimeoutMs;
    rx.Length = link_.ReceiveByte();
    if (link_.TimedOut || link_.AbortRequested)
        return;
    rx.HeaderCrc = link_.ReceiveByte();
    if (link_.TimedOut || link_.AbortRequested)
        return;

    CrcSet(PacketCrc, 0);
    CrcUpdate(PacketCrc, rx.PacketType);
    CrcUpdate(PacketCrc, rx.Length);
    CrcUpdate(PacketCrc, rx.HeaderCrc);
    if (CrcGet(PacketCrc) != 0) {
        // The payload stays in the channel for whoever reads next.
        rx.Bad = true;
        return;
    }
    if (rx.Length == 0)
        return;

    // The payload and its CRC byte; an abort does not end this loop early,
    // each further byte simply gives up after one turn.
    CrcSet(PacketCrc, 0);
    for (unsigned i = 0; i <= rx.Length; ++i) {
        rx.Data[i] = link_.ReceiveByte();
        if (link_.TimedOut)
            return;
        CrcUpdate(PacketCrc, rx.Data[i]);
    }
    rx.DataCrc = CrcGet(PacketCrc);
    if (rx.DataCrc != 0)
        rx.Bad = true;
}

void PacketLayer::SendPacket(uint16_t timeoutMs)
{
    TPacket& tx = TxPacket;
    CrcSet(PacketCrc, 0);
    CrcUpdate(PacketCrc, tx.PacketType);
    CrcUpdate(PacketCrc, tx.Length);
    tx.HeaderCrc = CrcGet(PacketCrc);
    if (tx.Length > 0)
        tx.DataCrc = Crc8Of(std::span(tx.Data).first(tx.Length));

    // The whole packet in wire order, so that the port can take it at once.
    std::array<uint8_t, 3 + 256> wire{tx.PacketType, tx.Length, tx.HeaderCrc};
    size_t size = 3;
    if (tx.Length > 0) {
        std::copy_n(tx.Data.begin(), tx.Length, wire.begin() + 3);
        wire[3 + tx.Length] = tx.DataCrc;
        size += tx.Length + 1u;
    }
    link_.TimeoutMs = timeoutMs;
    link_.SendBytes(std::span(wire).first(size));
}

void PacketLayer::SendStatus(TPacketType type, uint16_t timeoutMs)
{
    TxPacket.PacketType = type;
    TxPacket.Length = 0;
    SendPacket(timeoutMs);
}

} // namespace torvane
