// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/TickSource.h"
#include "link/device/Device.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace torvane {

// The client's device failed under it: it has gone, or it takes no bytes.
class DeviceFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The client's device, watched so that no wait on it spins or lasts for
// ever: once the device has gone (a hang-up, an error, a closed
// connection), or when it has taken no byte for several seconds, a call
// throws DeviceFault instead of returning "nothing yet".
class WatchedPort final : public BytePort {
public:
    // A connection closed before any byte came was turned away by the
    // server; a serial device has no such meaning.
    enum class Kind { SerialDevice, Connection };

    // `name` is how the user named the device.
    WatchedPort(std::unique_ptr<Device> device, std::string name, Kind kind, TickSource& ticks);

    bool PollRead(uint8_t& byte) override;
    bool TryWrite(uint8_t byte) override;
    size_t TryWriteSome(std::span<const uint8_t> bytes) override;

private:
    void ThrowIfGone() const;
    // Notes how many bytes the device took; throws when it has gone or has
    // taken nothing for too long. Returns `taken`.
    size_t Written(size_t taken);

    std::unique_ptr<Device> device_;
    std::string name_;
    Kind kind_;
    TickSource& ticks_;
    bool anyByteRead_ = false;
    // When the write now being retried was first refused.
    std::optional<uint32_t> refusedSince_;
};

} // namespace torvane
