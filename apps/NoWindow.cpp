// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowFrontEnd.h"

#include "CommandLine.h"
#include "TorvaneOptions.h"

namespace torvane {

int RunWindowFrontEnd(int argc, char** argv)
{
    // Always a usage error (status 2), showing the same arguments as a headless run, for example
    // "torvane --headless --port COM2".
    return UsageError("torvane", "this build has no window: run " + HeadlessCommandLine(argc, argv));
}

} // namespace torvane
