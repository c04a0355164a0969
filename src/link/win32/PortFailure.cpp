#include "link/PortFailure.h"

#include "link/win32/SystemMessage.h"

namespace torvane {

// `code` is a Win32 error code here.
std::string PortFailure::Text() const
{
    std::string text = device + ": ";
    if (!action.empty())
        text += action + ": ";
    return text + SystemMessage(unsigned(code));
}

} // namespace torvane
