#pragma once

#include "link/PortEvents.h"
#include "link/PortFailure.h"
#include "link/parallel/RegisterAccess.h"

#include <cstdint>
#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace torvane {

// The device under ReceiveByte/SendByte. Each call is one poll: the link
// layer wraps it in its own wait loops, time limits and abort checks.
class BytePort {
public:
    virtual ~BytePort() = default;
    // One poll of the device, waiting at most a few milliseconds for data.
    // Returns true when a byte was read into `byte`.
    virtual bool PollRead(uint8_t& byte) = 0;
    // One write attempt; returns true when the device took the byte.
    virtual bool TryWrite(uint8_t byte) = 0;
    // One write attempt of several bytes; returns how many of the first
    // the device took, 0 when none. A device that moves one byte at a
    // time takes the first alone.
    virtual size_t TryWriteSome(std::span<const uint8_t> bytes)
    {
        return !bytes.empty() && TryWrite(bytes.front()) ? 1 : 0;
    }
};

// Opens what is behind a port name.
class PortOpener {
public:
    virtual ~PortOpener() = default;
    // A serial port ("COM1" ...): a serial device, or a network device in
    // its place. Returns null when it cannot be opened, saying why in
    // `failure` where there is more to say than that; may throw when it
    // opened but cannot be set up. The port tells `events` what becomes of
    // its device while it serves.
    virtual std::unique_ptr<BytePort> OpenSerial(const std::string& portName, PortEvents& events,
                                                 PortFailure& failure) = 0;
    // The registers of a parallel port ("LPT1", "LPT2"), held for this
    // program. Returns null and says why in `failure` when they cannot be
    // had.
    virtual std::unique_ptr<RegisterAccess> OpenParallel(const std::string& portName, PortFailure& failure) = 0;
};

} // namespace torvane
