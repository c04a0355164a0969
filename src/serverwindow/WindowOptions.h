// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ServerStack.h"
#include "server/ServerWatcher.h"

#include <string>
#include <vector>

namespace torvane {

// What the window program is started with, whichever toolkit draws it.
struct WindowOptions {
    int portIndex = 0;
    bool start = false; // press Start once the window is up
    ServerSettings settings;
    // What to run instead where the window cannot open.
    std::string headlessCommand = "torvane --headless";
    // Watches beside the window (the web page), with the lines the log
    // shows about it after the banner; null: none.
    ServerWatcher* watcher = nullptr;
    std::vector<std::string> notices;
};

} // namespace torvane
