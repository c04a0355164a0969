#pragma once

#include "packet/PacketLayer.h"

#include <string>

namespace torvane {

// The payload of a received request as a host name (see PetsciiToName).
std::string RequestName(const TPacket& rx);

} // namespace torvane
