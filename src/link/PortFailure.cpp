#include "link/PortFailure.h"

#include <cstring>

namespace torvane {

std::string PortFailure::Text() const
{
    std::string text = device + ": ";
    if (!action.empty())
        text += action + ": ";
    text += reason.empty() ? std::string(std::strerror(code)) : reason;
    return fix.empty() ? text : text + "; " + fix;
}

} // namespace torvane
