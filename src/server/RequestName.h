// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packet/PacketLayer.h"
#include "server/folder/C64Name.h"

#include <string>

namespace torvane {

// The payload of a received request: the C64's bytes and the host name
// they stand for (see PetsciiToName).
C64Name RequestName(const TPacket& rx);

} // namespace torvane
