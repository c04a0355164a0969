#pragma once

#include "server/ServerStack.h"

#include <string>

namespace torvane {

struct WindowOptions {
    int portIndex = 0;
    bool start = false; // press Start once the window is up
    ServerSettings settings;
    // What to run instead where no display can be opened.
    std::string headlessCommand = "torvane --headless";
};

// Runs the program with its window until the window closes; returns the
// exit status of the application's event loop. Without a display it says
// how to serve headless and returns 2.
int RunWindow(int& argc, char** argv, const WindowOptions& options);

} // namespace torvane
