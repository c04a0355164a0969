// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortEvents.h"
#include "link/device/DeviceSource.h"

#include <string>

namespace torvane {

// A serial device by its path, opened again after a loss: a USB adapter
// plugged back in, a node made anew by a relay.
class SerialDeviceSource final : public DeviceSource {
public:
    // Tries the path once every this many turns without the device.
    static constexpr int ReopenEveryTurns = 50;

    SerialDeviceSource(std::string portName, std::string path, PortEvents& events);

    std::unique_ptr<Device> Acquire() override;
    std::string DeviceGone(int loss) override;

private:
    std::string Naming() const;

    std::string portName_;
    std::string path_;
    PortEvents& events_;
    int turnsWithout_ = 0;
};

} // namespace torvane
