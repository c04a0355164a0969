// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/parallel/ParallelCable.h"

namespace torvane {

namespace {

// Data register: the PC's handshake line, 1 at rest; the group goes on
// bits 0-2 and bits 4-7 stay 0.
constexpr uint8_t Handshake = 0x08;
constexpr uint8_t GroupMask = 0x07;
// Status register, as read: the C64's two handshake lines above its group
// on bits 3-5. Bits 0-2 carry nothing.
constexpr uint8_t StatusAck = 0x40;
constexpr uint8_t StatusBusy = 0x80;
constexpr int StatusGroupShift = 3;
constexpr uint8_t StatusLines = 0xF8;

} // namespace

ParallelCable::ParallelCable(WaitTurns& waits, std::unique_ptr<RegisterAccess> registers, std::string_view portName)
    : DataPort(ParallelAddressesOf(portName).DataPort), StatusPort(ParallelAddressesOf(portName).StatusPort),
      waits_(waits), registers_(std::move(registers))
{
    registers_->PortOut(DataPort, Handshake);
}

uint8_t ParallelCable::ReceiveByte()
{
    unsigned byte = 0;
    for (const int shift : {0, 3, 6}) {
        byte |= unsigned(ReceiveGroup()) << shift;
        if (waits_.TimedOutOrAborted())
            break;
    }
    // The third group's bit 2 falls off the top.
    return uint8_t(byte);
}

void ParallelCable::SendByte(uint8_t value)
{
    for (const int shift : {0, 3, 6}) {
        SendGroup(uint8_t(value >> shift));
        if (waits_.TimedOutOrAborted())
            return;
    }
}

// Meaningful only when the wait for the C64's acknowledge held.
uint8_t ParallelCable::ReceiveGroup()
{
    if (!Wait([&] { return (ReadStatus() & StatusBusy) == 0; }))
        return 0;
    SetHandshake(false);
    if (!Wait([&] { return (ReadStatus() & StatusAck) == 0; }))
        return 0; // the handshake line stays low
    // A read of its own: the lines are sampled once the acknowledge has
    // been seen, not by the read that saw it.
    const uint8_t group = (ReadStatus() >> StatusGroupShift) & GroupMask;
    SetHandshake(true);
    Wait([&] {
        const bool busy = ReadStatus() & StatusBusy;
        const bool ack = ReadStatus() & StatusAck;
        return busy || ack;
    });
    return group;
}

void ParallelCable::SendGroup(uint8_t value)
{
    if (!Wait([&] { return (ReadStatus() & StatusBusy) != 0; }))
        return;
    // A C64 that is not ready in time still gets the group, for as long as
    // one turn of the next wait.
    Wait([&] { return (ReadStatus() & StatusAck) == 0; });
    const uint8_t group = value & GroupMask;
    registers_->PortOut(DataPort, group);
    Wait([&] {
        const bool busy = ReadStatus() & StatusBusy;
        const bool ack = ReadStatus() & StatusAck;
        return !busy || ack;
    });
    registers_->PortOut(DataPort, group | Handshake);
}

// Turns until the test holds, the time is up or the user stops; true when
// the test held in the last turn.
template <typename Test>
bool ParallelCable::Wait(Test test)
{
    for (;;) {
        waits_.WaitTick();
        if (test())
            return true;
        if (waits_.TimedOutOrAborted())
            return false;
        backoff_.AfterIdleTurn();
    }
}

uint8_t ParallelCable::ReadStatus()
{
    const uint8_t status = registers_->PortIn(StatusPort);
    backoff_.Saw(status & StatusLines);
    return status;
}

void ParallelCable::SetHandshake(bool high)
{
    const uint8_t data = registers_->PortIn(DataPort);
    registers_->PortOut(DataPort, high ? uint8_t(data | Handshake) : uint8_t(data & ~Handshake));
}

} // namespace torvane
