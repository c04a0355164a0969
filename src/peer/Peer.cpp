// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/Peer.h"

#include "packet/Crc8.h"

#include <stdexcept>

namespace torvane {

namespace {

constexpr int NextByteTimeoutMs = 1000;
// Once this long passes without a byte, what was left of a damaged packet
// has arrived.
constexpr int QuietLineMs = 50;
// A line that does not fall quiet in this long carries something else than
// a server's answers.
constexpr int QuietWithinMs = 1000;
constexpr size_t MaxPayload = 255;

} // namespace

std::vector<uint8_t> Peer::Encode(uint8_t type, std::span<const uint8_t> payload)
{
    if (payload.size() > MaxPayload)
        throw std::length_error("a packet holds at most 255 bytes, not " + std::to_string(payload.size()));
    const auto length = uint8_t(payload.size());
    const uint8_t header[] = {type, length};
    std::vector<uint8_t> wire;
    wire.reserve(payload.size() + 4);
    wire.push_back(type);
    wire.push_back(length);
    wire.push_back(Crc8Of(header));
    if (!payload.empty()) {
        wire.insert(wire.end(), payload.begin(), payload.end());
        wire.push_back(Crc8Of(payload));
    }
    return wire;
}

bool Peer::OpenTransaction(int timeoutMs)
{
    if (SendAttention(timeoutMs))
        return true;
    if (attentionRetryPauseMs_ == 0)
        return false;
    DropInputFor(attentionRetryPauseMs_);
    return SendAttention(timeoutMs);
}

bool Peer::SendAttention(int timeoutMs)
{
    const uint8_t command = ptAttention;
    SendRaw(std::span(&command, 1));
    uint8_t echo = 0;
    return ReceiveFirstByte(echo, timeoutMs) && echo == uint8_t(~command);
}

// A late echo included: it would be taken for the answer to the next 0x10.
void Peer::DropInputFor(int ms)
{
    const uint32_t start = ticks_.GetTickCount();
    uint8_t byte = 0;
    while (int32_t(ticks_.GetTickCount() - start) <= ms)
        port_.PollRead(byte);
}

void Peer::SendRaw(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        if (const size_t taken = port_.TryWriteSome(bytes))
            bytes = bytes.subspan(taken);
        else if (port_.TryWrite(bytes.front()))
            bytes = bytes.subspan(1);
    }
}

void Peer::SendPacket(uint8_t type, std::span<const uint8_t> payload)
{
    SendRaw(Encode(type, payload));
}

bool Peer::ReceiveByte(uint8_t& byte, int timeoutMs)
{
    return AwaitByte(byte, timeoutMs, false);
}

bool Peer::ReceiveFirstByte(uint8_t& byte, int timeoutMs)
{
    return AwaitByte(byte, timeoutMs, true);
}

bool Peer::AwaitByte(uint8_t& byte, int timeoutMs, bool stoppable)
{
    const uint32_t start = ticks_.GetTickCount();
    // Asked before every read too: while bytes keep coming the read never
    // waits, and a signal that came between reads would go unseen.
    do {
        if (stoppable && stopRequested_ && stopRequested_()) {
            stopRequested_ = nullptr;
            throw PeerStopped();
        }
        if (port_.PollRead(byte))
            return true;
    } while (int32_t(ticks_.GetTickCount() - start) <= timeoutMs);
    return false;
}

bool Peer::DiscardInput()
{
    const uint32_t start = ticks_.GetTickCount();
    uint8_t byte = 0;
    while (ReceiveByte(byte, QuietLineMs)) {
        if (int32_t(ticks_.GetTickCount() - start) > QuietWithinMs)
            return false;
    }
    return true;
}

PeerReceive Peer::ReceivePacket(PeerPacket& packet, int firstByteMs)
{
    uint8_t header[3];
    for (int i = 0; i < 3; ++i)
        if (!(i == 0 ? ReceiveFirstByte(header[i], firstByteMs) : ReceiveByte(header[i], NextByteTimeoutMs)))
            return i == 0 ? PeerReceive::NoAnswer : PeerReceive::TimedOut;
    packet.type = header[0];
    packet.payload.assign(header[1], 0);
    if (Crc8Of(header) != 0)
        return PeerReceive::BadHeader;
    if (packet.payload.empty())
        return PeerReceive::Ok;
    for (uint8_t& b : packet.payload)
        if (!ReceiveByte(b, NextByteTimeoutMs))
            return PeerReceive::TimedOut;
    uint8_t crc = 0;
    if (!ReceiveByte(crc, NextByteTimeoutMs))
        return PeerReceive::TimedOut;
    return Crc8Of(packet.payload) == crc ? PeerReceive::Ok : PeerReceive::BadPayload;
}

} // namespace torvane
