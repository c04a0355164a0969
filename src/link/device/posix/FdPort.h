// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/device/Device.h"

#include <array>
#include <cstddef>
#include <optional>

namespace torvane {

// A byte port over an open, non-blocking file descriptor, which it owns.
// It reads what the device holds in one call and hands it out a byte at a
// time; bytes not yet handed out stay here for the next reader, as they
// would stay in the device. It notices when the device has gone: an error
// other than "try again", a hang-up (on a terminal also a read that fails
// with EIO), or the end of a stream (a terminal that has nothing to read
// reads nothing, a socket or pipe only at its end).
class FdPort : public Device {
public:
    explicit FdPort(int fd);
    ~FdPort() override;
    FdPort(const FdPort&) = delete;
    FdPort& operator=(const FdPort&) = delete;

    bool PollRead(uint8_t& byte) override;
    bool TryWrite(uint8_t byte) override;
    size_t TryWriteSome(std::span<const uint8_t> bytes) override;
    std::optional<int> Loss() const override { return loss_; }

protected:
    int Fd() const { return fd_; }

private:
    bool TakeBuffered(uint8_t& byte);
    bool Fill();
    // Keeps the first sign that the device has gone.
    void NoteLoss(int code);
    void NoteFailedCall();

    int fd_;
    bool isTerminal_;
    std::optional<int> loss_;
    std::array<uint8_t, 4096> buffer_{};
    size_t buffered_ = 0;
    size_t next_ = 0;
};

} // namespace torvane
