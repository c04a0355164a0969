// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial/SerialDeviceSource.h"

#include "link/SystemError.h"
#include "link/serial/SerialDevice.h"

namespace torvane {

SerialDeviceSource::SerialDeviceSource(std::string portName, std::string path, PortEvents& events)
    : portName_(std::move(portName)), path_(std::move(path)), events_(events)
{
}

std::string SerialDeviceSource::Naming() const
{
    return portName_ + ": " + path_;
}

std::unique_ptr<Device> SerialDeviceSource::Acquire()
{
    // Each call pauses one turn and tries the path only on every ReopenEveryTurns-th call: calls
    // 1-49 return null, call 50 opens.
    PauseOneTurn();
    if (++turnsWithout_ < ReopenEveryTurns)
        return nullptr;
    turnsWithout_ = 0;
    std::unique_ptr<Device> device;
    // Open failures come back as null; only a configure failure throws, and either way the count
    // has already restarted.
    try {
        device = OpenSerialDevice(path_);
    } catch (const SystemError&) {
        // Something that is not yet a serial line again: keep trying.
    }
    if (device)
        events_.PortNotice(Naming() + " is back");
    return device;
}

std::string SerialDeviceSource::DeviceGone(int loss)
{
    // The first reopen then comes a full ReopenEveryTurns turns after the loss.
    turnsWithout_ = 0;
    const std::string why = loss != 0 ? SystemErrorText(loss) : "hung up";
    return Naming() + " is gone (" + why + "); waiting for it to come back";
}

} // namespace torvane
