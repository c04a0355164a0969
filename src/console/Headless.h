// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ServerStack.h"
#include "server/ServerWatcher.h"

#include <string>
#include <vector>

namespace torvane {

struct HeadlessOptions {
    int portIndex = 0;
    bool protectDeleting = true;
    bool verbose = false;
    ServerSettings settings;
    // Watches beside the console (the web page); null: none.
    ServerWatcher* watcher = nullptr;
    // Lines logged after the first, before serving (where the page is).
    std::vector<std::string> notices;
};

// Says which folder it serves on which port and device, then serves at once
// on that port until the user stops it (see InstallStopRequests). Returns
// the process exit status: 0 after a stop request, 1 when the port cannot
// be opened or an error ends the server (its text goes to standard error).
int RunHeadless(const HeadlessOptions& options);

} // namespace torvane
