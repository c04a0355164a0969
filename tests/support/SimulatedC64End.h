#pragma once

#include "link/BytePort.h"
#include "link/parallel/RegisterAccess.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace torvane::test {

// The waits of the PC's side of a group, where a C64 can fail to answer:
// R1, R3, R6 while the PC receives, S1, S2, S4 while it sends.
enum class PcStep { R1, R3, R6, S1, S2, S4 };

// The C64's end of the parallel cable, as its program drives the lines,
// seen through the PC's registers. It answers as the PC polls: before each
// status read the C64 takes its next step, reacting to the PC's handshake
// line as the PC last wrote it.
//
// It carries the bytes of `bytes`, a byte port as the PC would see a serial
// line (a MemoryPort: what the C64 sends is read from it, what the PC sends
// is written to it, with its hooks), so whole packets and scripted answers
// work as on the serial cable, bytes queued ahead of their turn included:
// a PC that wants to receive takes an offered byte at the first status read
// that shows it (its next access reads the data register), so a PC that
// reads the status twice over the offer of a byte's first group without
// touching the data register is waiting to send. The C64 then holds its
// byte back, listens, and offers it again once the PC's byte is in.
class SimulatedC64End final : public RegisterAccess {
public:
    SimulatedC64End(std::unique_ptr<BytePort> bytes, uint16_t dataPort);

    uint8_t PortIn(uint16_t port) override;
    void PortOut(uint16_t port, uint8_t value) override;

    // After `groupsFirst` more whole groups either way, the C64 stops
    // answering the PC's wait at `step`, for good.
    void StallAt(PcStep step, int groupsFirst = 0);
    // The data register as the PC last wrote it.
    uint8_t DataRegister() const { return data_; }

    struct Access {
        bool write;
        uint16_t port;
        uint8_t value;
        bool operator==(const Access&) const = default;
    };
    // Every register access of the PC, in order.
    std::vector<Access> accesses;
    // Every group the PC sent.
    std::vector<uint8_t> groupsReceived;
    // Groups to send before the next byte of `bytes`, three to a byte.
    std::deque<uint8_t> groupsToSend;
    // Changes what a status read shows, after the C64's step.
    std::function<uint8_t(uint8_t)> alterStatus;

private:
    enum class Phase { Listening, Acked, Offering, Presenting, Released };

    void Step();
    // Between bytes: offer the next one, or listen.
    void Resolve();
    // Gets ready for the PC's next group.
    void Listen();
    bool Stalls(PcStep step);
    void GroupDone();
    uint8_t Lines() const;
    bool HandshakeHigh() const { return data_ & 0x08; }

    std::unique_ptr<BytePort> bytes_;
    uint16_t dataPort_;
    uint8_t data_ = 0;
    Phase phase_ = Phase::Listening;
    int groupsSentOfByte_ = 0;
    int groupsReceivedOfByte_ = 0;
    uint8_t byteReceived_ = 0;
    // Status reads that showed the offer of a byte's first group since the
    // PC last touched the data register.
    int offerReads_ = 0;
    // Set when an offer was withdrawn: listen until the PC's byte is in.
    bool holdingBack_ = false;
    struct Stall {
        PcStep step;
        int groupsFirst;
    };
    std::optional<Stall> stall_;
    std::optional<PcStep> stalled_;
};

} // namespace torvane::test
