// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPageSetup.h"

namespace torvane {

// The build offers no --web: there is nothing to start.
std::optional<int> StartWebPage(const TorvaneOptions&, const ServerSettings&, const std::string&, StartedWebPage&)
{
    return std::nullopt;
}

} // namespace torvane
