#pragma once

#include "server/ServerStack.h"

namespace torvane {

struct HeadlessOptions {
    int portIndex = 0;
    bool protectDeleting = true;
    bool verbose = false;
    ServerSettings settings;
};

// Says which folder it serves on which port and device, then serves at once
// on that port until SIGINT, SIGTERM or SIGHUP. Returns the process exit
// status: 0 after a stop request, 1 when the port cannot be opened or an
// error ends the server (its text goes to standard error).
int RunHeadless(const HeadlessOptions& options);

} // namespace torvane
