// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Link.h"

#include "link/PortChoice.h"
#include "link/parallel/ParallelCable.h"

namespace torvane {

Link::Link(MessagePump& pump, TickSource& ticks, PortOpener& opener) : pump_(pump), ticks_(ticks), opener_(opener) {}

Link::~Link() = default;

bool Link::OpenPort(const std::string& portName)
{
    // Each open starts from a clean state: the old failure, the lost flag and both handles are
    // dropped before the new port is tried, so a failed open leaves no port.
    PortName = portName;
    OpenFailure.reset();
    PortLost = false;
    comHandle_.reset();
    cable_.reset();
    PortFailure failure;
    if (!IsParallelPort(PortName)) {
        comHandle_ = opener_.OpenSerial(PortName, *this, ticks_, failure);
        // A failure that names no device has nothing to add, and OpenFailure then stays empty.
        if (!comHandle_ && !failure.device.empty())
            OpenFailure = failure;
        return comHandle_ != nullptr;
    }
    auto registers = opener_.OpenParallel(PortName, failure);
    if (!registers) {
        OpenFailure = failure;
        return false;
    }
    // The cable sees the link only through its wait turns.
    WaitTurns& waits = *this;
    cable_ = std::make_unique<ParallelCable>(waits, std::move(registers), PortName);
    return true;
}

void Link::ProcessMessages()
{
    if (pump_.ProcessMessages())
        AbortRequested = true;
}

void Link::WaitTick()
{
    ProcessMessages();
    const auto elapsed = int32_t(ticks_.GetTickCount() - startTick_);
    // A TimeoutMs of 0 never times out on the clock, while a lost port times out on the first
    // turn.
    if ((activeTimeout_ > 0 && elapsed > activeTimeout_) || PortLost)
        TimedOut = true;
}

void Link::PortNotice(const std::string& line)
{
    if (LogNotice)
        LogNotice(line);
}

void Link::DeviceLost(const std::string& line)
{
    PortLost = true;
    PortNotice(line);
}

void Link::NewPeer()
{
    if (PeerChanged)
        PeerChanged();
}

void Link::BeginTransfer()
{
    activeTimeout_ = TimeoutMs;
    TimedOut = false;
    startTick_ = ticks_.GetTickCount();
}

uint8_t Link::ReceiveByte()
{
    BeginTransfer();
    if (cable_)
        return cable_->ReceiveByte();
    uint8_t byte = 0;
    for (;;) {
        WaitTick();
        // The read is still tried on the turn that set TimedOut, so a byte can arrive together
        // with a timeout.
        if (comHandle_->PollRead(byte) || TimedOut || AbortRequested)
            return byte;
    }
}

void Link::SendByte(uint8_t value)
{
    BeginTransfer();
    if (cable_) {
        cable_->SendByte(value);
        return;
    }
    WaitTick();
    if (TimedOut || AbortRequested)
        return;
    // A port held back by CTS takes the byte late; the retries do not look
    // at the clock, only at the user's abort and at a device that is gone.
    while (!comHandle_->TryWrite(value)) {
        ProcessMessages();
        if (AbortRequested)
            return;
        if (PortLost) {
            TimedOut = true;
            return;
        }
    }
}

void Link::SendBytes(std::span<const uint8_t> bytes)
{
    if (!cable_ && !bytes.empty()) {
        // The first byte's frame and turn, as SendByte begins.
        BeginTransfer();
        WaitTick();
        if (TimedOut || AbortRequested)
            return;
        // The bytes the port took are cut off the front; the rest go through SendByte, each with a
        // fresh timeout.
        bytes = bytes.subspan(comHandle_->TryWriteSome(bytes));
    }
    for (const uint8_t b : bytes) {
        SendByte(b);
        // An abort does not stop this loop, but each later SendByte returns right after its tick
        // while AbortRequested stays set.
        if (TimedOut)
            return;
    }
}

} // namespace torvane
