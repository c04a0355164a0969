// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/BytePort.h"

#include <cstdint>

namespace torvane::test {

// Reads until a byte comes or `polls` polls found nothing.
inline bool ReadWithin(BytePort& port, uint8_t& byte, int polls = 200)
{
    for (int i = 0; i < polls; ++i)
        if (port.PollRead(byte))
            return true;
    return false;
}

} // namespace torvane::test
