// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial/SerialDevice.h"

#include "link/SystemError.h"
#include "link/device/posix/FdPort.h"
#include "link/serial/SerialOpenFailure.h"
#include "link/serial/posix/LowLatency.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace torvane {

namespace {

// The device while this program holds it; the destructor gives it back
// before the descriptor is closed (which also drops the lock), on every way
// out: Quit, a signal that stops the program, an error, a lost device.
class HeldSerialDevice final : public FdPort {
public:
    HeldSerialDevice(int fd, const termios& original) : FdPort(fd), original_(original) {}
    ~HeldSerialDevice() override
    {
        // Nothing to be done when these fail: the device may be gone.
        tcsetattr(Fd(), TCSANOW, &original_);
        if (lowLatencySwitchedOn_)
            SwitchOffLowLatency(Fd());
        ioctl(Fd(), TIOCNXCL);
    }

    void AskForLowLatency() { lowLatencySwitchedOn_ = SwitchOnLowLatency(Fd()); }

private:
    termios original_;
    bool lowLatencySwitchedOn_ = false;
};

// Errors name the device: the user may not know which one a port stands for.
void Configure(int fd, termios tio, const std::string& path)
{
    if (ioctl(fd, TIOCEXCL) != 0)
        throw SystemError(errno, path);

    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    tio.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        throw SystemError(errno, path);

    // DTR off, RTS on. A pseudo-terminal has no modem lines: not an error.
    const int dtr = TIOCM_DTR;
    const int rts = TIOCM_RTS;
    for (const auto& [request, line] : {std::pair{TIOCMBIC, &dtr}, std::pair{TIOCMBIS, &rts}}) {
        if (ioctl(fd, request, line) != 0 && errno != ENOTTY && errno != EINVAL)
            throw SystemError(errno, path);
    }
}

} // namespace

std::unique_ptr<Device> OpenSerialDevice(const std::string& path, PortFailure& failure)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure = SerialOpenFailure(path, errno);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        failure = errno == EWOULDBLOCK ? SerialOpenFailure(path, EBUSY) : PortFailure{path, "locking it", errno};
        ::close(fd);
        return nullptr;
    }
    termios original{};
    if (tcgetattr(fd, &original) != 0) {
        const int error = errno;
        ::close(fd);
        throw SystemError(error, error == ENOTTY ? path + " is not a serial port" : path);
    }
    auto port = std::make_unique<HeldSerialDevice>(fd, original);
    Configure(fd, original, path);
    port->AskForLowLatency();
    return port;
}

std::unique_ptr<Device> OpenSerialDevice(const std::string& path)
{
    PortFailure ignored;
    return OpenSerialDevice(path, ignored);
}

} // namespace torvane
