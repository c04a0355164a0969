// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/device/Device.h"
#include "link/device/win32/ReadBuffer.h"

#include <optional>
#include <windows.h>

namespace torvane {

// A byte port over an open serial port's handle, which it owns. Its time-outs
// make one read return what the port holds, waiting a few milliseconds at
// most when it holds nothing. A read, a write or a status query that fails
// means the port has gone (a USB adapter pulled out): a time-out is no
// failure. Closing gives the port back with the settings and time-outs it
// was found with.
class ComHandlePort final : public Device {
public:
    ComHandlePort(HANDLE handle, const DCB& originalLine, const COMMTIMEOUTS& originalTimeouts);
    ~ComHandlePort() override;
    ComHandlePort(const ComHandlePort&) = delete;
    ComHandlePort& operator=(const ComHandlePort&) = delete;

    bool PollRead(uint8_t& byte) override;
    bool TryWrite(uint8_t byte) override;
    size_t TryWriteSome(std::span<const uint8_t> bytes) override;
    std::optional<int> Loss() const override { return loss_; }

private:
    void NoteLoss();

    HANDLE handle_;
    DCB originalLine_;
    COMMTIMEOUTS originalTimeouts_;
    ReadBuffer buffer_;
    std::optional<int> loss_;
};

} // namespace torvane
