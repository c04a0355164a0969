// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/NoDisplay.h"

namespace torvane {

std::string MissingDisplayReason()
{
    // Any one of these with a non-empty value counts as a named window system, so no reason is
    // given.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return {};
    }
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

} // namespace torvane
