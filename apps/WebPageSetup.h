// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TorvaneOptions.h"

#include "server/ServerStack.h"
#include "server/ServerWatcher.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torvane {

// The web page as the front ends hold it: a watcher to put beside their
// own operator. It serves until destroyed.
class WebPageHandle {
public:
    virtual ~WebPageHandle() = default;
    virtual ServerWatcher& Watch() = 0;
};

struct StartedWebPage {
    std::unique_ptr<WebPageHandle> page; // null without --web
    std::vector<std::string> notices;    // lines for the log: where it is, warnings
};

// Starts the page the command line asks for (--web) over the served
// drives; `port` names the port as the start line does, or is empty. Its
// password comes from --web-password-file, else from TORVANE_WEB_PASSWORD,
// which is then cleared from the environment. Nothing when it started or
// none was asked for; otherwise the exit status after saying why: 2 for a
// setting (no password off loopback, an unreadable or empty password
// file), 1 when it cannot listen. WebPageSetup.cpp, or NoWebPage.cpp in a
// build without the page.
std::optional<int> StartWebPage(const TorvaneOptions& options, const ServerSettings& settings, const std::string& port,
                                StartedWebPage& started);

} // namespace torvane
