// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortChoice.h"

namespace torvane {

// Windows knows the ports by these names; COM10 and up are reached as
// "\\.\COM10", which --device may give.
DeviceMap::DeviceMap()
    : paths_{{"COM1", "COM1"}, {"COM2", "COM2"}, {"COM3", "COM3"}, {"COM4", "COM4"}, {"LPT1", "LPT1"}, {"LPT2", "LPT2"}}
{
}

} // namespace torvane
