// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/BytePort.h"
#include "link/TickSource.h"

#include <memory>
#include <string>

namespace torvane {

// The client's end of the cable: a serial device by its path, or
// "connect:HOST:PORT" (or "tcp:HOST:PORT") with an optional ",ip232" for a
// server listening on the network.

// Why `device` cannot name the client's end, in the network form's own
// words; empty when it can.
std::string ClientDeviceFault(const std::string& device);

// Opens a device that ClientDeviceFault accepts. Null, with a sentence for
// the user in `error` (why, and how to fix it where there is a usual way),
// when it cannot be had. The port is watched (WatchedPort): a device that
// goes or stops taking bytes under a transfer throws DeviceFault.
std::unique_ptr<BytePort> OpenClientDevice(const std::string& device, TickSource& ticks, std::string& error);

} // namespace torvane
