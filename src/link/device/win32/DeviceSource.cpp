#include "link/device/DeviceSource.h"

#include <windows.h>

namespace torvane {

void PauseOneTurn()
{
    Sleep(AbsentTurnMs);
}

} // namespace torvane
