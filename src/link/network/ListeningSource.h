// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortEvents.h"
#include "link/TickSource.h"
#include "link/device/DeviceSource.h"
#include "link/network/Sockets.h"

namespace torvane {

// A listening socket whose connections are the device, one at a time:
// another that comes while one is open is turned away, and the first goes
// on undisturbed.
class ListeningSource final : public DeviceSource {
public:
    // Takes the bound, listening socket; times its connections' stalls on
    // `ticks`.
    ListeningSource(SocketHandle listener, bool ip232, PortEvents& events, TickSource& ticks);
    ~ListeningSource() override;
    ListeningSource(const ListeningSource&) = delete;
    ListeningSource& operator=(const ListeningSource&) = delete;

    std::unique_ptr<Device> Acquire() override;
    std::string DeviceGone(int loss) override;
    void WhileHeld() override;

private:
    SocketHandle listener_;
    bool ip232_;
    PortEvents& events_;
    TickSource& ticks_;
};

// "Connection closed", with the reason when it was an error.
std::string ConnectionClosedLine(int loss);

} // namespace torvane
