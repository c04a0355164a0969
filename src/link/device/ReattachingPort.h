// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortEvents.h"
#include "link/device/DeviceSource.h"

#include <memory>

namespace torvane {

// The port a serial or network port name stands for: its device may go and
// come back. A loss is reported once; until the device is back, every read
// and write finds nothing and takes its full turn, and the source is asked
// for the device again once the link is ready for it.
class ReattachingPort final : public BytePort {
public:
    // `device` is the one opened at Start, or null when the source brings
    // the first one too (a listener, a connection out).
    ReattachingPort(std::unique_ptr<DeviceSource> source, std::unique_ptr<Device> device, PortEvents& events);

    bool PollRead(uint8_t& byte) override;
    bool TryWrite(uint8_t byte) override;
    size_t TryWriteSome(std::span<const uint8_t> bytes) override;

private:
    // Drops a device that has gone and tells the link; true when it had.
    bool DropIfGone();
    // The device did not take a write: it may have gone; if not, the
    // source's turn with the device held comes as in an idle read, so that
    // a listener still turns away other connections while the link waits
    // to send.
    void WriteRefused();

    std::unique_ptr<DeviceSource> source_;
    std::unique_ptr<Device> device_;
    PortEvents& events_;
};

} // namespace torvane
