// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/TickSource.h"
#include "link/device/Device.h"

#include <memory>
#include <optional>

namespace torvane {

// A served connection whose other end has taken no byte for StallLimitMs
// is gone, as one that timed out (ConnectTimedOut): a peer that stops
// reading must not hold the server without end. Unlike a serial line held
// back by CTS, a network peer that still wants its data reads it.
class StallWatchedConnection final : public Device {
public:
    static constexpr uint32_t StallLimitMs = 30000;

    StallWatchedConnection(std::unique_ptr<Device> connection, TickSource& ticks);

    bool PollRead(uint8_t& byte) override { return connection_->PollRead(byte); }
    bool TryWrite(uint8_t byte) override;
    size_t TryWriteSome(std::span<const uint8_t> bytes) override;
    std::optional<int> Loss() const override;

private:
    // Notes whether a write took anything; returns `taken`.
    size_t Taken(size_t taken);

    std::unique_ptr<Device> connection_;
    TickSource& ticks_;
    // When the writes that take nothing began.
    std::optional<uint32_t> refusedSince_;
    bool stalled_ = false;
};

} // namespace torvane
