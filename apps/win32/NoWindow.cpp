#include "window/WindowMain.h"

#include <iostream>

namespace torvane {

// This Windows build is made without Qt: the server runs in the console.
int RunWindow(int&, char**, const WindowOptions&)
{
    std::cerr << "torvane: this build has no window; serve from the console with torvane --headless "
                 "(torvane --help lists the options)"
              << std::endl;
    return 2;
}

} // namespace torvane
