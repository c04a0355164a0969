#include "link/SystemError.h"

#include "link/win32/SystemMessage.h"

#include <string>

namespace torvane {

namespace {

// The run-time library's text for a failed Win32 call.
std::string Describe(int code)
{
    if (code == 0)
        return "A Win32 API function failed";
    return "Win32 Error.  Code: " + std::to_string(code) + ".\n" + SystemMessage(unsigned(code));
}

} // namespace

SystemError::SystemError(int code) : std::runtime_error(Describe(code)), code_(code) {}

} // namespace torvane
