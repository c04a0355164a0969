// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/device/Device.h"
#include "link/device/win32/ReadBuffer.h"

#include <optional>
#include <winsock2.h>

namespace torvane {

// A byte port over a connected, non-blocking socket, which it owns. It
// notices when the connection has gone: the peer closed it, or a call
// failed for another reason than "try again".
class SocketPort final : public Device {
public:
    explicit SocketPort(SOCKET socket) : socket_(socket) {}
    ~SocketPort() override;
    SocketPort(const SocketPort&) = delete;
    SocketPort& operator=(const SocketPort&) = delete;

    bool PollRead(uint8_t& byte) override;
    bool TryWrite(uint8_t byte) override;
    size_t TryWriteSome(std::span<const uint8_t> bytes) override;
    std::optional<int> Loss() const override { return loss_; }

private:
    bool Fill();
    // Waits at most one poll's time for the socket to read or to write.
    void Wait(bool forWriting);
    // Keeps the first sign that the connection has gone.
    void NoteLoss(int code);
    void NoteFailedCall();

    SOCKET socket_;
    ReadBuffer buffer_;
    std::optional<int> loss_;
};

} // namespace torvane
