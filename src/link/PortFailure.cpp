// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortFailure.h"

#include "link/SystemError.h"

namespace torvane {

std::string PortFailure::Text() const
{
    std::string text = device + ": ";
    if (!action.empty())
        text += action + ": ";
    // A reason of our own, when given, replaces the system's text for the code.
    text += reason.empty() ? SystemErrorText(code) : reason;
    return fix.empty() ? text : text + "; " + fix;
}

} // namespace torvane
