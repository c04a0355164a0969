/*
 * Sets the serial driver's low-latency flag by reading its settings, adding the flag only when it
 * is absent, and writing them back.
 */
#include "link/LowLatency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace torvane {

bool RequestLowLatency(int fd)
{
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return false;
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
}

} // namespace torvane
