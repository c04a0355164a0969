// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/device/DeviceSource.h"

#include <poll.h>

namespace torvane {

void PauseOneTurn()
{
    ::poll(nullptr, 0, AbsentTurnMs);
}

} // namespace torvane
