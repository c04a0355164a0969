// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace torvane {

// What one read of a device brought, handed out a byte at a time; bytes not
// yet handed out stay here for the next reader, as they would have stayed
// in the device.
class ReadBuffer {
public:
    bool Take(uint8_t& byte)
    {
        if (next_ == filled_)
            return false;
        byte = bytes_[next_++];
        return true;
    }
    // Room for the next read, once everything has been handed out; Filled
    // says how much the read brought.
    std::span<uint8_t> Room() { return bytes_; }
    void Filled(size_t count)
    {
        filled_ = count;
        next_ = 0;
    }

private:
    std::array<uint8_t, 4096> bytes_{};
    size_t filled_ = 0;
    size_t next_ = 0;
};

} // namespace torvane
