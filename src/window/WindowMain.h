#pragma once

#include "server/ServerStack.h"

namespace torvane {

struct WindowOptions {
    int portIndex = 0;
    bool start = false; // press Start once the window is up
    ServerSettings settings;
};

// Runs the program with its window until the window closes; returns the
// exit status of the application's event loop.
int RunWindow(int& argc, char** argv, const WindowOptions& options);

} // namespace torvane
