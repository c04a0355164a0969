// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortEvents.h"
#include "link/TickSource.h"
#include "link/device/DeviceSource.h"
#include "link/network/Sockets.h"

#include <vector>

namespace torvane {

// A connection out to a network serial bridge, made again after a loss.
// Each attempt tries the addresses the name had at Start in turn; after an
// attempt that reached none of them it pauses before the next. The first
// failure after a loss is logged, the rest are not, so that a bridge that
// is switched off does not fill the log.
class ConnectingSource final : public DeviceSource {
public:
    // How long one address may take to answer, and the pause between
    // attempts, in turns.
    static constexpr int ConnectTurns = 500;
    static constexpr int PauseTurns = 100;

    // Times its connections' stalls on `ticks`.
    ConnectingSource(std::vector<SocketAddress> addresses, std::string target, bool ip232, PortEvents& events,
                     TickSource& ticks);
    ~ConnectingSource() override;
    ConnectingSource(const ConnectingSource&) = delete;
    ConnectingSource& operator=(const ConnectingSource&) = delete;

    std::unique_ptr<Device> Acquire() override;
    std::string DeviceGone(int loss) override;

private:
    // Gives up the address being tried for `error` and moves to the next.
    void Failed(int error);

    std::vector<SocketAddress> addresses_;
    std::string target_;
    bool ip232_;
    PortEvents& events_;
    TickSource& ticks_;
    size_t next_ = 0;
    SocketHandle attempt_ = NoSocket;
    int attemptTurns_ = 0;
    int pauseTurns_ = 0;
    bool failureLogged_ = false;
};

} // namespace torvane
