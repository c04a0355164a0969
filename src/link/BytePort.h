// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace torvane {

// The port under ReceiveByte/SendByte. Each call is one poll: the link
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

} // namespace torvane
