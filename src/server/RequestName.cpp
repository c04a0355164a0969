// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RequestName.h"

namespace torvane {

// Builds the name from exactly rx.Length payload bytes read as PETSCII; any bytes past Length are
// ignored.
C64Name RequestName(const TPacket& rx)
{
    return C64Name::FromPetscii(std::string(reinterpret_cast<const char*>(rx.Data.data()), rx.Length));
}

} // namespace torvane
