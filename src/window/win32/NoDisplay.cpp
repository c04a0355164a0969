// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/NoDisplay.h"

namespace torvane {

// A Windows program always has the desktop it was started on.
std::string MissingDisplayReason()
{
    return {};
}

} // namespace torvane
