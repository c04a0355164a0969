// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/device/Device.h"

#include <memory>
#include <string>

namespace torvane {

// Where a port gets its device from, at first and again after each loss: a
// serial device by its path, a listening socket, a connection out.
class DeviceSource {
public:
    virtual ~DeviceSource() = default;
    // Waits at most about one turn (AbsentTurnMs) for the device; null
    // while it is not there. Logs it when it comes.
    virtual std::unique_ptr<Device> Acquire() = 0;
    // The device went away with `loss` (Device::Loss); returns the line
    // that says so for the log.
    virtual std::string DeviceGone(int loss) = 0;
    // A turn with the device held that moved no byte: nothing came, or a
    // write was not taken.
    virtual void WhileHeld() {}
};

// A turn of waiting without a device, in milliseconds: long enough that
// such a wait costs next to nothing, short enough that Quit still works at
// once.
inline constexpr int AbsentTurnMs = 10;
// Waits one such turn.
void PauseOneTurn();

} // namespace torvane
