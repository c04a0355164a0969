#pragma once

#include "link/BytePort.h"
#include "link/MessagePump.h"
#include "link/TickSource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace torvane {

// The byte channel to the C64 and the clock that bounds every wait on it.
// Callers set TimeoutMs before a transfer and read TimedOut and
// AbortRequested after it; a byte counts only when both are false.
class Link {
public:
    Link(MessagePump& pump, TickSource& ticks, PortOpener& opener);

    // Opens the port of that name ("COM1" ...) and makes it PortName.
    // Returns false when the port cannot be opened (the caller logs it); an
    // error setting up an opened serial device is thrown.
    bool OpenPort(const std::string& portName);

    // Processes pending messages; raises AbortRequested when the user asked
    // to stop.
    void ProcessMessages();
    // One turn of a wait: process pending messages, then check the limit.
    void WaitTick();
    uint8_t ReceiveByte();
    void SendByte(uint8_t value);

    std::string PortName;
    uint16_t TimeoutMs = 0;
    bool TimedOut = false;
    bool AbortRequested = false;

private:
    void BeginTransfer();

    MessagePump& pump_;
    TickSource& ticks_;
    PortOpener& opener_;
    std::unique_ptr<BytePort> comHandle_;
    int32_t activeTimeout_ = 0;
    uint32_t startTick_ = 0;
};

} // namespace torvane
