// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/parallel/posix/IoPortRegisters.h"

#include "link/parallel/ParallelRegisters.h"

#include <cerrno>
#include <string>

#if defined(__i386__) || defined(__x86_64__)
#include <sys/io.h>
#define TORVANE_PORT_IO 1
#endif

namespace torvane {

namespace {

// The data and status registers: the control register after them is never
// touched, so access is asked for these two addresses only.
constexpr unsigned long RegisterCount = 2;

#ifdef TORVANE_PORT_IO
class IoPortRegisters final : public RegisterAccess {
public:
    explicit IoPortRegisters(uint16_t dataPort) : dataPort_(dataPort) {}
    ~IoPortRegisters() override { ioperm(dataPort_, RegisterCount, 0); }
    IoPortRegisters(const IoPortRegisters&) = delete;
    IoPortRegisters& operator=(const IoPortRegisters&) = delete;

    uint8_t PortIn(uint16_t port) override { return inb(port); }
    void PortOut(uint16_t port, uint8_t value) override { outb(value, port); }

private:
    uint16_t dataPort_;
};
#endif

} // namespace

std::unique_ptr<RegisterAccess> OpenIoPortRegisters(uint16_t dataPort, PortFailure& failure)
{
#ifdef TORVANE_PORT_IO
    if (ioperm(dataPort, RegisterCount, 1) == 0)
        return std::make_unique<IoPortRegisters>(dataPort);
    const int code = errno;
#else
    const int code = ENOSYS;
#endif
    // Some kernels are built without it (ENOSYS), even for root.
    failure = {IoPortRange(dataPort), code == ENOSYS ? "no direct port I/O on this system" : "", code};
    return nullptr;
}

} // namespace torvane
