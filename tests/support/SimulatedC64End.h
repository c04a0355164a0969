// SPDX-License-Identifier: GPL-3.0-or-later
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

// The C64's handshake lines, named as the PC's status register reads them:
// Busy on bit 7, nAck on bit 6.
enum class HandshakeLines { NAck, Busy, Both };
// How the C64 changes both lines where it changes both.
enum class LineOrder { AtOnce, NAckFirst, BusyFirst };

// What the PC's steps leave to the C64's program.
struct C64Manner {
    // The lines that acknowledge a group the PC sent; the PC's S4 takes
    // either.
    HandshakeLines acknowledge = HandshakeLines::Both;
    // The lines that release a group the PC took; R6 takes either. nAck
    // raised while Busy is low offers the next group, so the C64 releases
    // with nAck alone, or nAck first, only when another group is queued;
    // otherwise with both, Busy first where they move one at a time.
    HandshakeLines release = HandshakeLines::Both;
    // Both lines at once, or one after the other in this order. Getting
    // ready to listen (Busy first) or to offer (nAck first) one at a time
    // has only one sound order, and keeps it.
    LineOrder order = LineOrder::AtOnce;
    // PC wait turns the C64 is busy after each change of its lines; 0 for
    // a C64 that can change a line before every register read of the PC.
    int turnsPerChange = 0;
    // The group goes on the lines as nAck falls, and the status register
    // shows the group lines a read late, as lines that settle late would.
    bool lateGroup = false;
};

// The C64's end of the parallel cable, as its program drives the lines,
// seen through the PC's registers. Like a real C64 it knows only what the
// PC writes to the data lines and its own clock, which runs with the PC's
// wait turns (Turn()): it changes its lines one change at a time, before
// a register read of the PC once it is no longer busy with the last
// change, and waits for the PC's handshake line where its program says so.
//
// It carries the bytes of `bytes`, a byte port as the PC would see a serial
// line (a MemoryPort: what the C64 sends is read from it, what the PC sends
// is written to it, with its hooks), so whole packets and scripted answers
// work as on the serial cable, bytes queued ahead of their turn included:
// the C64 offers a byte as soon as it has one; when the PC has not taken it
// after PatienceTurns (it wants to send), the C64 listens instead until the
// PC's byte is in or as long again has passed, then offers it again.
class SimulatedC64End final : public RegisterAccess {
public:
    static constexpr int PatienceTurns = 20;

    SimulatedC64End(std::unique_ptr<BytePort> bytes, uint16_t dataPort);

    uint8_t PortIn(uint16_t port) override;
    void PortOut(uint16_t port, uint8_t value) override;

    // A wait turn of the PC has passed: the C64's clock. The link's message
    // pump calls it, once a turn.
    void Turn();
    // After `groupsFirst` more whole groups either way, the C64 never makes
    // the change of its lines that would end the PC's wait at `step`, nor
    // any other.
    void StallAt(PcStep step, int groupsFirst = 0);
    // The data register as the PC last wrote it.
    uint8_t DataRegister() const { return data_; }

    C64Manner manner;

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
    // Changes what a status read shows.
    std::function<uint8_t(uint8_t)> alterStatus;

private:
    // What the C64's program does at the moment. Each task has lines it
    // moves to and a change of the PC's handshake line it then waits for.
    enum class Task { Choose, Listen, Acknowledge, Offer, Present, Release };

    // Before each register read of the PC.
    void Step();
    // Goes from task to task as far as the lines and the PC's handshake
    // line allow.
    void Decide();
    // Moves the lines one change towards the task's goal.
    void Change();
    uint8_t Goal() const;
    uint8_t NextLines(uint8_t goal) const;
    // The lines whose change the stall forbids in this task, once it is due.
    uint8_t StalledLines(uint8_t next) const;
    // True when there is a byte to offer, fetching it from `bytes`.
    bool HasByteToOffer();
    bool AnotherGroupQueued() const { return groupsToSend.size() > 1; }
    void TakeGroup();
    void GroupDone();
    uint8_t StatusLines();
    bool HandshakeHigh() const { return data_ & 0x08; }

    std::unique_ptr<BytePort> bytes_;
    uint16_t dataPort_;
    uint8_t data_ = 0;
    // Released to start with: neither listening nor offering.
    uint8_t lines_ = 0xC0;
    // The group lines as the last status read showed them.
    uint8_t shownGroup_ = 0;
    Task task_ = Task::Choose;
    int busyTurns_ = 0;
    int offerTurns_ = 0;
    int holdBackTurns_ = 0;
    int groupsSentOfByte_ = 0;
    int groupsReceivedOfByte_ = 0;
    uint8_t byteReceived_ = 0;
    struct Stall {
        PcStep step;
        int groupsFirst;
    };
    std::optional<Stall> stall_;
    bool stalled_ = false;
};

} // namespace torvane::test
