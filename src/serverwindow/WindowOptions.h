#pragma once

#include "server/ServerStack.h"

#include <string>

namespace torvane {

// What the window program is started with, whichever toolkit draws it.
struct WindowOptions {
    int portIndex = 0;
    bool start = false; // press Start once the window is up
    ServerSettings settings;
    // What to run instead where the window cannot open.
    std::string headlessCommand = "torvane --headless";
};

} // namespace torvane
