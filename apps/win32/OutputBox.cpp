// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputBox.h"

#include <iostream>
#include <windows.h>

namespace torvane {

// said_ is declared first, so it exists before both buffers are swapped for its own. The old
// buffers are kept so the destructor can put them back.
OutputBox::OutputBox() : output_(std::cout.rdbuf(said_.rdbuf())), errors_(std::cerr.rdbuf(said_.rdbuf())) {}

OutputBox::~OutputBox()
{
    std::cout.rdbuf(output_);
    std::cerr.rdbuf(errors_);
}

int OutputBox::Show(int exitStatus)
{
    const std::string text = said_.str();
    // Nothing printed means no box appears at all.
    if (!text.empty())
        MessageBoxA(nullptr, text.c_str(), "torvane", MB_OK | (exitStatus == 0 ? MB_ICONINFORMATION : MB_ICONERROR));
    return exitStatus;
}

} // namespace torvane
