// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortFailure.h"
#include "link/device/Device.h"

#include <memory>
#include <string>

namespace torvane {

// Opens a serial device set to 115200 8N1, raw, output flow control on CTS,
// DTR dropped and RTS raised; a pseudo-terminal works as well (on Windows
// `path` is a port's name: "COM7", "\\.\COM12"). The device is held
// against other programs (on Linux an advisory lock, which binds root too,
// and the terminal's exclusive mode; a Windows port is exclusive by
// nature); closing the port gives it back as it was found: its own
// settings, and on Linux not exclusive, unlocked.
// Null when the device cannot be opened; `failure` then says why, and how
// to fix it where there is a usual way. Throws SystemError, naming the
// device, when it opened but cannot be configured (the device is given back
// and closed again).
std::unique_ptr<Device> OpenSerialDevice(const std::string& path, PortFailure& failure);
// The same where the reason does not matter.
std::unique_ptr<Device> OpenSerialDevice(const std::string& path);

} // namespace torvane
