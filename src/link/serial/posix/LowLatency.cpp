// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial/posix/LowLatency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace torvane {

namespace {

// Sets or clears the flag; true when the driver took the change.
bool ChangeLowLatency(int fd, bool on)
{
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0 || ((serial.flags & ASYNC_LOW_LATENCY) != 0) == on)
        return false;
    serial.flags = on ? serial.flags | ASYNC_LOW_LATENCY : serial.flags & ~ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
}

} // namespace

bool SwitchOnLowLatency(int fd)
{
    return ChangeLowLatency(fd, true);
}

void SwitchOffLowLatency(int fd)
{
    ChangeLowLatency(fd, false);
}

} // namespace torvane
