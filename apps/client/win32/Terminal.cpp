#include "../Terminal.h"

#include <windows.h>

namespace torvane {

// Only a console has a mode; the NUL device, which the run-time library
// counts as a terminal too, has none.
bool ErrorsGoToTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

} // namespace torvane
