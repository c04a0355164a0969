#include "support/SimulatedC64End.h"

#include <stdexcept>

namespace torvane::test {

namespace {

// The C64's lines as the PC's status register reads them.
constexpr uint8_t Ack = 0x40;
constexpr uint8_t Busy = 0x80;

} // namespace

SimulatedC64End::SimulatedC64End(std::unique_ptr<BytePort> bytes, uint16_t dataPort)
    : bytes_(std::move(bytes)), dataPort_(dataPort)
{
}

uint8_t SimulatedC64End::PortIn(uint16_t port)
{
    uint8_t value = 0;
    if (port == dataPort_) {
        offerReads_ = 0;
        value = data_;
    } else if (port == dataPort_ + 1) {
        Step();
        if (phase_ == Phase::Offering && groupsSentOfByte_ == 0)
            ++offerReads_;
        value = alterStatus ? alterStatus(Lines()) : Lines();
    } else {
        throw std::out_of_range("no register of this port is read at that address");
    }
    accesses.push_back({false, port, value});
    return value;
}

void SimulatedC64End::PortOut(uint16_t port, uint8_t value)
{
    if (port != dataPort_)
        throw std::out_of_range("only the data register is written");
    offerReads_ = 0;
    data_ = value;
    accesses.push_back({true, port, value});
}

void SimulatedC64End::StallAt(PcStep step, int groupsFirst)
{
    stall_ = Stall{step, groupsFirst};
}

void SimulatedC64End::Step()
{
    if (stalled_)
        return;
    switch (phase_) {
    case Phase::Listening:
        if (!HandshakeHigh()) {
            if (Stalls(PcStep::S4))
                return;
            const uint8_t group = data_ & 0x07;
            groupsReceived.push_back(group);
            byteReceived_ = uint8_t(byteReceived_ | group << (3 * groupsReceivedOfByte_));
            phase_ = Phase::Acked;
        } else if (groupsReceivedOfByte_ == 0 && !holdingBack_) {
            Resolve();
        }
        return;
    case Phase::Acked:
        if (!HandshakeHigh())
            return;
        GroupDone();
        if (++groupsReceivedOfByte_ < 3) {
            Listen();
            return;
        }
        bytes_->TryWrite(byteReceived_);
        groupsReceivedOfByte_ = 0;
        byteReceived_ = 0;
        holdingBack_ = false;
        Resolve();
        return;
    case Phase::Offering:
        if (!HandshakeHigh()) {
            if (!Stalls(PcStep::R3))
                phase_ = Phase::Presenting;
        } else if (groupsSentOfByte_ == 0 && offerReads_ == 2) {
            holdingBack_ = true;
            Listen();
        }
        return;
    case Phase::Presenting:
        if (!HandshakeHigh() || Stalls(PcStep::R6))
            return;
        groupsToSend.pop_front();
        GroupDone();
        groupsSentOfByte_ = (groupsSentOfByte_ + 1) % 3;
        phase_ = Phase::Released;
        return;
    case Phase::Released:
        // After a whole byte the C64 looks for its next one only once the
        // PC has begun its next transfer, as a serial line is read only by
        // a PC that waits for a byte.
        if (groupsSentOfByte_ == 0)
            Listen();
        else if (!Stalls(PcStep::R1))
            phase_ = Phase::Offering;
        return;
    }
}

void SimulatedC64End::Resolve()
{
    uint8_t byte = 0;
    if (groupsToSend.empty() && bytes_->PollRead(byte))
        groupsToSend = {uint8_t(byte & 0x07), uint8_t(byte >> 3 & 0x07), uint8_t(byte >> 6)};
    if (!groupsToSend.empty()) {
        if (!Stalls(PcStep::R1)) {
            phase_ = Phase::Offering;
            offerReads_ = 0;
        }
        return;
    }
    Listen();
}

void SimulatedC64End::Listen()
{
    if (!Stalls(PcStep::S1) && !Stalls(PcStep::S2))
        phase_ = Phase::Listening;
}

bool SimulatedC64End::Stalls(PcStep step)
{
    if (!stall_ || stall_->groupsFirst > 0 || stall_->step != step)
        return false;
    stalled_ = step;
    return true;
}

void SimulatedC64End::GroupDone()
{
    if (stall_ && stall_->groupsFirst > 0)
        --stall_->groupsFirst;
}

uint8_t SimulatedC64End::Lines() const
{
    // A C64 stalled before it offers or gets ready holds the lines that
    // keep the PC waiting there.
    if (stalled_ == PcStep::R1 || stalled_ == PcStep::S2)
        return Busy | Ack;
    if (stalled_ == PcStep::S1)
        return Ack;
    const uint8_t group = groupsToSend.empty() ? 0 : uint8_t(groupsToSend.front() << 3);
    switch (phase_) {
    case Phase::Listening: return Busy;
    case Phase::Acked: return Ack; // both answers S4 takes
    case Phase::Released: return Busy | Ack;
    case Phase::Offering: return Ack | group;
    case Phase::Presenting: return group;
    }
    return 0;
}

} // namespace torvane::test
