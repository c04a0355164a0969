// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/device/DeviceSource.h"

#include <windows.h>

namespace torvane {

void PauseOneTurn()
{
    Sleep(AbsentTurnMs);
}

} // namespace torvane
