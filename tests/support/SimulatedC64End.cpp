// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SimulatedC64End.h"

#include <stdexcept>

namespace torvane::test {

namespace {

// The C64's lines as the PC's status register reads them.
constexpr uint8_t NAck = 0x40;
// Busy is bit 7 and nAck bit 6 of the status register; Handshakes is both, 0xC0.
constexpr uint8_t Busy = 0x80;
constexpr uint8_t Handshakes = NAck | Busy;
constexpr uint8_t GroupLines = 0x38;

// Puts a group's three bits on status bits 3 to 5: group 5 gives 0x28.
uint8_t OnGroupLines(uint8_t group)
{
    return uint8_t((group & 0x07) << 3);
}

// Both falls through to 0xC0.
uint8_t Bits(HandshakeLines lines)
{
    switch (lines) {
    case HandshakeLines::NAck: return NAck;
    case HandshakeLines::Busy: return Busy;
    case HandshakeLines::Both: break;
    }
    return Handshakes;
}

} // namespace

SimulatedC64End::SimulatedC64End(std::unique_ptr<BytePort> bytes, uint16_t dataPort)
    : bytes_(std::move(bytes)), dataPort_(dataPort)
{
}

uint8_t SimulatedC64End::PortIn(uint16_t port)
{
    // Reading either register first lets the C64 take its step, so each PC read is a moment at
    // which the C64 can move its lines.
    if (port != dataPort_ && port != dataPort_ + 1)
        throw std::out_of_range("no register of this port is read at that address");
    Step();
    uint8_t value = data_;
    if (port != dataPort_) {
        value = StatusLines();
        // The access log records the value after alterStatus, as the PC saw it.
        if (alterStatus)
            value = alterStatus(value);
    }
    accesses.push_back({false, port, value});
    return value;
}

void SimulatedC64End::PortOut(uint16_t port, uint8_t value)
{
    // A write does not step the C64; it sees the new data only at the PC's next read.
    if (port != dataPort_)
        throw std::out_of_range("only the data register is written");
    data_ = value;
    accesses.push_back({true, port, value});
}

void SimulatedC64End::Turn()
{
    if (busyTurns_ > 0)
        --busyTurns_;
    // Counts only turns in which an offer stands fully on its lines, which is what PatienceTurns
    // is measured against.
    if (task_ == Task::Offer && lines_ == Goal())
        ++offerTurns_;
    // The hold-back runs down only between bytes, never while a received byte is partly in.
    if (holdBackTurns_ > 0 && groupsReceivedOfByte_ == 0)
        --holdBackTurns_;
}

void SimulatedC64End::StallAt(PcStep step, int groupsFirst)
{
    stall_ = Stall{step, groupsFirst};
}

void SimulatedC64End::Step()
{
    // A stall freezes the lines for good; while busy with its last change the C64 neither decides
    // nor moves.
    if (stalled_ || busyTurns_ > 0)
        return;
    Decide();
    Change();
}

void SimulatedC64End::Decide()
{
    // Passes from task to task until one has to wait, so several tasks can end within one read
    // when the lines already stand at their goal.
    for (;;) {
        const bool atGoal = lines_ == Goal();
        switch (task_) {
        case Task::Choose:
            task_ = HasByteToOffer() ? Task::Offer : Task::Listen;
            offerTurns_ = 0;
            continue;
        case Task::Listen:
            if (!atGoal)
                return;
            // The PC's handshake (data bit 3) low means a group stands on data bits 0 to 2.
            if (!HandshakeHigh()) {
                TakeGroup();
                task_ = Task::Acknowledge;
            } else if (groupsReceivedOfByte_ == 0 && HasByteToOffer()) {
                task_ = Task::Offer;
                offerTurns_ = 0;
            } else {
                return;
            }
            continue;
        case Task::Acknowledge:
            if (!atGoal || !HandshakeHigh())
                return;
            GroupDone();
            task_ = Task::Listen;
            // After the third group the byte is whole and goes to `bytes_`, where a MemoryPort's
            // onWrite hook sees it.
            if (groupsReceivedOfByte_ == 3) {
                bytes_->TryWrite(byteReceived_);
                groupsReceivedOfByte_ = 0;
                byteReceived_ = 0;
                holdBackTurns_ = 0;
                task_ = Task::Choose;
            }
            continue;
        case Task::Offer:
            if (!atGoal)
                return;
            if (!HandshakeHigh()) {
                task_ = Task::Present;
            } else if (groupsSentOfByte_ == 0 && offerTurns_ >= PatienceTurns) {
                // The PC wants to send: let it.
                task_ = Task::Listen;
                holdBackTurns_ = PatienceTurns;
            } else {
                return;
            }
            continue;
        case Task::Present:
            if (!atGoal || !HandshakeHigh())
                return;
            task_ = Task::Release;
            continue;
        case Task::Release:
            if (!atGoal)
                return;
            GroupDone();
            groupsToSend.pop_front();
            // Wraps at 3, so it reads 0 again exactly when a whole byte has gone.
            groupsSentOfByte_ = (groupsSentOfByte_ + 1) % 3;
            task_ = groupsToSend.empty() ? Task::Listen : Task::Offer;
            offerTurns_ = 0;
            continue;
        }
    }
}

void SimulatedC64End::Change()
{
    uint8_t next = NextLines(Goal());
    if (next == lines_)
        return;
    if (const uint8_t stalled = StalledLines(next)) {
        next = uint8_t((next & ~stalled) | (lines_ & stalled));
        stalled_ = true;
    }
    lines_ = next;
    busyTurns_ = manner.turnsPerChange;
}

uint8_t SimulatedC64End::Goal() const
{
    // Keeps the current group lines in the goals that do not set them.
    const uint8_t group = lines_ & GroupLines;
    switch (task_) {
    case Task::Choose:
    case Task::Listen: return Busy | group;
    case Task::Acknowledge: return uint8_t((Busy ^ Bits(manner.acknowledge)) | group);
    // With lateGroup the group is not put on during the offer but appears with the Present goal,
    // as nAck falls.
    case Task::Offer: return NAck | (manner.lateGroup ? group : OnGroupLines(groupsToSend.front()));
    case Task::Present: return OnGroupLines(groupsToSend.front());
    case Task::Release: break;
    }
    // The group lines are cleared as the group is let go.
    return manner.release == HandshakeLines::NAck && !AnotherGroupQueued() ? Handshakes : Bits(manner.release);
}

uint8_t SimulatedC64End::NextLines(uint8_t goal) const
{
    // Only the handshake lines count as moving; the group lines follow the goal in the same
    // change.
    uint8_t moving = (lines_ ^ goal) & Handshakes;
    // Example: listening from 0x40 towards 0x80, the first change gives 0xC0 and the next 0x80.
    if (moving == Handshakes && manner.order != LineOrder::AtOnce) {
        // Busy rises before nAck falls and nAck rises before Busy falls, and
        // nAck rises while Busy is low only when another group follows: the
        // lines never show the PC an offer or a presented group the C64
        // does not mean.
        if (task_ == Task::Listen)
            moving = Busy;
        else if (task_ == Task::Offer)
            moving = NAck;
        else if (task_ == Task::Release && !AnotherGroupQueued())
            moving = Busy;
        else
            moving = manner.order == LineOrder::NAckFirst ? NAck : Busy;
    }
    // The group lines change with the first change.
    return uint8_t((lines_ & Handshakes & ~moving) | (goal & moving) | (goal & GroupLines));
}

uint8_t SimulatedC64End::StalledLines(uint8_t next) const
{
    // The stall is not due until GroupDone has counted groupsFirst down to zero.
    if (!stall_ || stall_->groupsFirst > 0)
        return 0;
    const uint8_t moving = (lines_ ^ next) & Handshakes;
    // rising and falling split the moving lines by direction, so each step below can forbid just
    // the change that would end that PC wait.
    const uint8_t rising = moving & next;
    const uint8_t falling = moving & lines_;
    switch (stall_->step) {
    case PcStep::R1: return task_ == Task::Offer ? falling & Busy : 0;
    case PcStep::R3: return task_ == Task::Present ? falling & NAck : 0;
    case PcStep::R6: return task_ == Task::Release ? moving : 0;
    case PcStep::S1: return task_ == Task::Listen ? rising & Busy : 0;
    case PcStep::S2: return task_ == Task::Listen ? falling & NAck : 0;
    case PcStep::S4: return task_ == Task::Acknowledge ? moving : 0;
    }
    return 0;
}

bool SimulatedC64End::HasByteToOffer()
{
    if (holdBackTurns_ > 0)
        return false;
    uint8_t byte = 0;
    if (groupsToSend.empty() && bytes_->PollRead(byte))
        groupsToSend = {uint8_t(byte & 0x07), uint8_t(byte >> 3 & 0x07), uint8_t(byte >> 6)};
    return !groupsToSend.empty();
}

void SimulatedC64End::TakeGroup()
{
    const uint8_t group = data_ & 0x07;
    groupsReceived.push_back(group);
    // The inverse of the split: the third group goes to bits 6 and 7.
    byteReceived_ = uint8_t(byteReceived_ | group << (3 * groupsReceivedOfByte_));
    ++groupsReceivedOfByte_;
}

void SimulatedC64End::GroupDone()
{
    if (stall_ && stall_->groupsFirst > 0)
        --stall_->groupsFirst;
}

uint8_t SimulatedC64End::StatusLines()
{
    // With lateGroup a read shows the group lines as the previous read found them, then remembers
    // the current ones.
    const uint8_t group = manner.lateGroup ? shownGroup_ : uint8_t(lines_ & GroupLines);
    shownGroup_ = lines_ & GroupLines;
    return uint8_t((lines_ & Handshakes) | group);
}

} // namespace torvane::test
