#include "link/parallel/IoPortRegisters.h"
#include "link/parallel/PpdevRegisters.h"

#include <cstdio>
#include <windows.h>

namespace torvane {

namespace {

// Windows gives a program neither a driver like ppdev nor direct port
// I/O: the cable's registers cannot be had, whichever way is asked for.
constexpr const char* NoRegisterAccess = "Windows gives this program no access to the parallel port's registers";

} // namespace

std::unique_ptr<RegisterAccess> OpenIoPortRegisters(uint16_t dataPort, PortFailure& failure)
{
    char addresses[32];
    std::snprintf(addresses, sizeof addresses, "I/O ports 0x%X-0x%X", unsigned(dataPort), unsigned(dataPort + 1));
    failure = {addresses, "", ERROR_NOT_SUPPORTED, NoRegisterAccess};
    return nullptr;
}

std::unique_ptr<RegisterAccess> OpenPpdevRegisters(const std::string& path, uint16_t, PortFailure& failure)
{
    failure = {path, "", ERROR_NOT_SUPPORTED, NoRegisterAccess};
    return nullptr;
}

} // namespace torvane
