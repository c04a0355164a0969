#include "window/NoDisplay.h"

namespace torvane {

// A Windows program always has the desktop it was started on.
std::string MissingDisplayReason()
{
    return {};
}

} // namespace torvane
