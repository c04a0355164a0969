// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/BytePort.h"
#include "link/TickSource.h"
#include "protocol/PacketType.h"

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace torvane {

struct PeerPacket {
    uint8_t type = 0;
    std::vector<uint8_t> payload;
};

enum class PeerReceive {
    Ok,
    NoAnswer,   // not even the first byte came
    TimedOut,   // a later byte did not come
    BadHeader,  // the payload, if any, is left in the channel
    BadPayload, // the whole packet was read
};

// The user asked the C64's side to stop (Ctrl+C). Thrown out of a wait
// between packets, never out of a write: no packet is left half sent.
class PeerStopped : public std::runtime_error {
public:
    PeerStopped() : std::runtime_error("stopped") {}
};

// The C64's side of the protocol over a byte port: it opens transactions,
// sends requests and data, and answers the PC's packets.
class Peer {
public:
    Peer(BytePort& port, TickSource& ticks) : port_(port), ticks_(ticks) {}

    // The wire form of a packet: type, length, header CRC, payload, payload CRC.
    // Throws std::length_error for a payload of more than 255 bytes, whose
    // length byte would wrap.
    static std::vector<uint8_t> Encode(uint8_t type, std::span<const uint8_t> payload);

    // Sends 0x10 and expects its complement 0xEF within timeoutMs; once
    // more after a pause when RetryUnansweredAttention asked for it.
    bool OpenTransaction(int timeoutMs = 1000);
    // From now on a 0x10 without an echo is sent once more after `pauseMs`,
    // in which what arrives is dropped: a server that took the first one
    // into a request it was waiting for has given that request up by then.
    void RetryUnansweredAttention(int pauseMs) { attentionRetryPauseMs_ = pauseMs; }
    // From now on the waits between packets (for the echo of 0x10, for the
    // first byte of a packet) ask `stopRequested` at every turn; the first
    // time it says yes, the wait throws PeerStopped. Once only: the waits
    // after it run to their end, so that what the stop broke off can be
    // ended in order.
    void StopWhen(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }
    void SendRaw(std::span<const uint8_t> bytes);
    void SendPacket(uint8_t type, std::span<const uint8_t> payload);
    void SendStatus(TPacketType type) { SendPacket(type, {}); }
    // Receives one byte; false when none came within timeoutMs.
    bool ReceiveByte(uint8_t& byte, int timeoutMs);
    // Reads and drops what arrives until the line has been quiet for a
    // moment: the rest of a damaged packet, or what an earlier run left.
    // False when it did not fall quiet within a second.
    bool DiscardInput();
    // The first byte is awaited for firstByteMs, each later one for 1000 ms,
    // as the PC does.
    PeerReceive ReceivePacket(PeerPacket& packet, int firstByteMs = 5000);

private:
    bool SendAttention(int timeoutMs);
    void DropInputFor(int ms);
    // ReceiveByte between packets, where the user's stop is heard.
    bool ReceiveFirstByte(uint8_t& byte, int timeoutMs);
    bool AwaitByte(uint8_t& byte, int timeoutMs, bool stoppable);

    BytePort& port_;
    TickSource& ticks_;
    int attentionRetryPauseMs_ = 0; // 0: no second 0x10
    std::function<bool()> stopRequested_;
};

} // namespace torvane
