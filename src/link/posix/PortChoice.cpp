// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortChoice.h"

namespace torvane {

// Maps each port name to its device node: COMn to ttyS(n-1), LPTn to parport(n-1).
DeviceMap::DeviceMap()
    : paths_{{"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyS1"},    {"COM3", "/dev/ttyS2"},
             {"COM4", "/dev/ttyS3"}, {"LPT1", "/dev/parport0"}, {"LPT2", "/dev/parport1"}}
{
}

} // namespace torvane
