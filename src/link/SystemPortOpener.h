// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortChoice.h"
#include "link/PortOpener.h"

#include <memory>
#include <string>

namespace torvane {

// Opens the system's ports by name through a DeviceMap: a serial device or a network
// device (listen:, connect:), each kept through losses of the device; or
// for a parallel port its /dev/parportN (ppdev) or, mapped to "io", direct
// port I/O.
class SystemPortOpener final : public PortOpener {
public:
    explicit SystemPortOpener(DeviceMap devices) : devices_(std::move(devices)) {}
    std::unique_ptr<BytePort> OpenSerial(const std::string& portName, PortEvents& events, TickSource& ticks,
                                         PortFailure& failure) override;
    std::unique_ptr<RegisterAccess> OpenParallel(const std::string& portName, PortFailure& failure) override;

private:
    DeviceMap devices_;
};

} // namespace torvane
