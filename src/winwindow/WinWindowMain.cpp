// SPDX-License-Identifier: GPL-3.0-or-later
#include "winwindow/WinWindowMain.h"

#include "winwindow/WinMainForm.h"

#include <commctrl.h>

namespace torvane {

namespace {

std::string ThisProgramFile()
{
    char path[MAX_PATH];
    return std::string(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
}

} // namespace

int RunWinWindow(const WindowOptions& options)
{
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    WinMainForm mainForm(options.settings, options.portIndex, ThisProgramFile());
    mainForm.Show();
    // Pressed once the window handles its messages, as a user would.
    if (options.start)
        PostMessageA(mainForm.btnStart1, BM_CLICK, 0, 0);
    mainForm.Run();
    return 0;
}

} // namespace torvane
