/*
 * Opens a serial device non-blocking and sets it up for the link. The setup claims exclusive use
 * and sets raw 8N1 at 115200 baud with RTS/CTS flow control and reads that return at once. It then
 * drops DTR, raises RTS and asks for low latency. A device that cannot be opened gives null. A
 * setup step that fails throws SystemError after the descriptor is closed. A configured device is
 * handed to an FdPort, which owns it from then on.
 */
#include "link/SerialPort.h"

#include "link/FdPort.h"
#include "link/LowLatency.h"
#include "link/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace torvane {

namespace {

void Configure(int fd)
{
    if (ioctl(fd, TIOCEXCL) != 0)
        throw SystemError(errno);

    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        throw SystemError(errno);
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    tio.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        throw SystemError(errno);

    // DTR off, RTS on. A pseudo-terminal has no modem lines: not an error.
    const int dtr = TIOCM_DTR;
    const int rts = TIOCM_RTS;
    for (const auto& [request, line] : {std::pair{TIOCMBIC, &dtr}, std::pair{TIOCMBIS, &rts}}) {
        if (ioctl(fd, request, line) != 0 && errno != ENOTTY && errno != EINVAL)
            throw SystemError(errno);
    }
    // A refused low-latency request is not an error; the device then works at the driver's usual
    // delay.
    RequestLowLatency(fd);
}

} // namespace

std::unique_ptr<BytePort> OpenSerialDevice(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    try {
        Configure(fd);
    } catch (const SystemError&) {
        ::close(fd);
        throw;
    }
    return std::make_unique<FdPort>(fd);
}

} // namespace torvane
