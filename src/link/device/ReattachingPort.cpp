// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/device/ReattachingPort.h"

namespace torvane {

ReattachingPort::ReattachingPort(std::unique_ptr<DeviceSource> source, std::unique_ptr<Device> device,
                                 PortEvents& events)
    : source_(std::move(source)), device_(std::move(device)), events_(events)
{
}

// With no device, a read asks the source for one only when the link says it is ready, and it
// returns false even on the turn a device arrives. A read that gets nothing either drops a device
// that has gone or gives the source its idle turn.
bool ReattachingPort::PollRead(uint8_t& byte)
{
    if (!device_) {
        if (events_.ReadyForDevice())
            device_ = source_->Acquire();
        else
            PauseOneTurn();
        return false;
    }
    if (device_->PollRead(byte))
        return true;
    if (!DropIfGone())
        source_->WhileHeld();
    return false;
}

bool ReattachingPort::TryWrite(uint8_t byte)
{
    // Writes never acquire a device; they only use up the turn.
    if (!device_) {
        PauseOneTurn();
        return false;
    }
    if (device_->TryWrite(byte))
        return true;
    WriteRefused();
    return false;
}

size_t ReattachingPort::TryWriteSome(std::span<const uint8_t> bytes)
{
    if (!device_) {
        PauseOneTurn();
        return 0;
    }
    // A write of zero bytes counts as refused, exactly like a failed single-byte write.
    if (const size_t taken = device_->TryWriteSome(bytes))
        return taken;
    WriteRefused();
    return 0;
}

void ReattachingPort::WriteRefused()
{
    if (!DropIfGone())
        source_->WhileHeld();
}

bool ReattachingPort::DropIfGone()
{
    const auto loss = device_->Loss();
    if (!loss)
        return false;
    // Closed before the line is logged, so that the device is free again
    // by the time anyone reads that it went.
    device_.reset();
    // DeviceGone may also change the source's state; a connecting source, for example, starts its
    // pause before reconnecting.
    events_.DeviceLost(source_->DeviceGone(*loss));
    return true;
}

} // namespace torvane
