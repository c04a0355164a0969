// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/BytePort.h"
#include "link/MessagePump.h"
#include "link/PortEvents.h"
#include "link/PortFailure.h"
#include "link/PortOpener.h"
#include "link/TickSource.h"
#include "link/WaitTurns.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace torvane {

class ParallelCable;

// The byte channel to the C64 and the clock that bounds every wait on it.
// Callers set TimeoutMs before a transfer and read TimedOut and
// AbortRequested after it; a byte counts only when both are false.
class Link : private PortEvents, private WaitTurns {
public:
    Link(MessagePump& pump, TickSource& ticks, PortOpener& opener);
    ~Link();

    // Opens the port of that name ("COM1" ... "LPT2") and makes it PortName;
    // a parallel port is set up for the cable at once. Returns false when
    // the port cannot be opened (the caller logs it, with OpenFailure where
    // there is one); an error setting up an opened serial device is thrown.
    bool OpenPort(const std::string& portName);

    // Processes pending messages; raises AbortRequested when the user asked
    // to stop.
    void ProcessMessages();
    // One turn of a wait: process pending messages, then check the limit.
    void WaitTick() override;
    uint8_t ReceiveByte();
    void SendByte(uint8_t value);
    // SendByte for each byte in order, stopping after one that timed out.
    // A serial port gets them in one write as far as it takes them, after
    // the first byte's wait turn; what it did not take goes byte by byte.
    void SendBytes(std::span<const uint8_t> bytes);

    std::string PortName;
    uint16_t TimeoutMs = 0;
    bool TimedOut = false;
    bool AbortRequested = false;
    // Why the last OpenPort failed, when the opener could tell.
    std::optional<PortFailure> OpenFailure;
    // Where the port's own lines go: what it opened, connections, a device
    // lost or back. The server logs them.
    std::function<void(const std::string&)> LogNotice;
    // Called when a new peer takes the port (a new network connection), so
    // that it starts as with a drive just switched on.
    std::function<void()> PeerChanged;
    // Raised when the port's device went away, and left raised until the
    // server has given up what it was doing over it: meanwhile every wait
    // runs out after its first turn, and no new device is taken.
    bool PortLost = false;

private:
    void BeginTransfer();
    void PortNotice(const std::string& line) override;
    void DeviceLost(const std::string& line) override;
    void NewPeer() override;
    bool ReadyForDevice() const override { return !PortLost; }
    bool TimedOutOrAborted() const override { return TimedOut || AbortRequested; }

    MessagePump& pump_;
    TickSource& ticks_;
    PortOpener& opener_;
    std::unique_ptr<BytePort> comHandle_;
    std::unique_ptr<ParallelCable> cable_;
    int32_t activeTimeout_ = 0;
    uint32_t startTick_ = 0;
};

} // namespace torvane
