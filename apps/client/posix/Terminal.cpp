// SPDX-License-Identifier: GPL-3.0-or-later
#include "../Terminal.h"

#include <unistd.h>

namespace torvane {

bool ErrorsGoToTerminal()
{
    // isatty gives 1 only for a terminal, and 0 for a file, a pipe or a closed descriptor.
    return isatty(STDERR_FILENO) == 1;
}

bool OutputGoesToTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

} // namespace torvane
