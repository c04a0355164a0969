// SPDX-License-Identifier: GPL-3.0-or-later
#include "../Terminal.h"

#include <windows.h>

namespace torvane {

namespace {

// Only a console has a mode; the NUL device, which the run-time library
// counts as a terminal too, has none.
bool IsConsole(DWORD standardHandle)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

} // namespace

bool ErrorsGoToTerminal()
{
    return IsConsole(STD_ERROR_HANDLE);
}

bool OutputGoesToTerminal()
{
    return IsConsole(STD_OUTPUT_HANDLE);
}

} // namespace torvane
