// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/device/Device.h"

#include <memory>

namespace torvane {

// The IP232 framing of a modem emulator's connection, over the raw byte
// stream: a data byte 0xFF travels as 0xFF 0xFF; 0xFF followed by any other
// byte is a modem-line message (bit 0: the other side's DTR, or DCD towards
// it) and no data. Each side reports its line up when the connection is
// made; what the other side reports changes nothing here.
class Ip232Port final : public Device {
public:
    static constexpr uint8_t Escape = 0xFF;
    static constexpr uint8_t LineUp = 0x01;

    // Sends the line-up message at once.
    explicit Ip232Port(std::unique_ptr<Device> raw);

    bool PollRead(uint8_t& byte) override;
    bool TryWrite(uint8_t byte) override;
    std::optional<int> Loss() const override { return raw_->Loss(); }

private:
    // The second half of an escaped 0xFF that the stream did not take yet
    // goes before anything else.
    bool SendOwedEscape();

    std::unique_ptr<Device> raw_;
    bool afterEscape_ = false;
    bool escapeOwed_ = false;
};

} // namespace torvane
