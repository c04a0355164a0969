// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/parallel/posix/PpdevRegisters.h"

#include "link/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace torvane {

namespace {

// The port's data and status registers through ppdev. PPRSTATUS hands the
// status register over as the PC-style port reads it (bit 7 the inverted
// Busy pin): the kernel reads the register itself on a PC port, and its
// other port drivers give their status lines in that same layout. So the
// value needs no conversion.
class PpdevRegisters final : public RegisterAccess {
public:
    PpdevRegisters(int fd, uint16_t dataPort) : fd_(fd), dataPort_(dataPort) {}
    ~PpdevRegisters() override { ::close(fd_); }
    PpdevRegisters(const PpdevRegisters&) = delete;
    PpdevRegisters& operator=(const PpdevRegisters&) = delete;

    uint8_t PortIn(uint16_t port) override
    {
        uint8_t value = 0;
        Control(Register(port) == 0 ? PPRDATA : PPRSTATUS, value);
        return value;
    }

    void PortOut(uint16_t port, uint8_t value) override
    {
        if (Register(port) != 0)
            throw std::out_of_range("the status register cannot be written");
        Control(PPWDATA, value);
    }

private:
    unsigned Register(uint16_t port) const
    {
        const unsigned offset = unsigned(port - dataPort_);
        if (offset > 1)
            throw std::out_of_range("not a register of this parallel port");
        return offset;
    }

    // A claimed port answers these at once; a failure means the port has
    // gone (an adapter unplugged), which ends the server as a system error.
    void Control(unsigned long request, uint8_t& value)
    {
        if (::ioctl(fd_, request, &value) != 0)
            throw SystemError(errno);
    }

    int fd_;
    uint16_t dataPort_;
};

} // namespace

std::unique_ptr<RegisterAccess> OpenPpdevRegisters(const std::string& path, uint16_t dataPort, PortFailure& failure)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        failure = {path, "", errno};
        // The device comes with the kernel's driver for programs.
        if (failure.code == ENOENT)
            failure.fix = "sudo modprobe ppdev loads the driver that provides it";
        return nullptr;
    }
    // The claim sets the port up as the kernel keeps it for a new user:
    // compatibility mode, data lines driven by the PC.
    if (::ioctl(fd, PPCLAIM) != 0) {
        failure = {path, "claiming the port", errno};
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PpdevRegisters>(fd, dataPort);
}

} // namespace torvane
