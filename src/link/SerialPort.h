#pragma once

#include "link/BytePort.h"

#include <memory>
#include <string>

namespace torvane {

// Opens a serial device set to 115200 8N1, raw, output flow control on CTS,
// DTR dropped and RTS raised; a pseudo-terminal works as well. Null when the
// device cannot be opened; throws SystemError when it opened but cannot be
// configured (the device is closed again).
std::unique_ptr<BytePort> OpenSerialDevice(const std::string& path);

} // namespace torvane
