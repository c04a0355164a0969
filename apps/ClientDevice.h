#pragma once

#include "link/BytePort.h"

#include <memory>
#include <string>

namespace torvane {

// The client's end of the cable: a serial device by its path, or
// "tcp:HOST:PORT" with an optional ",ip232" for a server listening on the
// network. Null, with a sentence for the user in `error`, when it cannot be
// had.
std::unique_ptr<BytePort> OpenClientDevice(const std::string& device, std::string& error);

} // namespace torvane
