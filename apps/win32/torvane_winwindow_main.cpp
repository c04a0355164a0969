// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-window.exe: the server with its window, drawn with Windows' own
// controls. A program of the GUI subsystem: started from Explorer or a
// shortcut it opens no console. torvane.exe hands its command line over to
// it when no --headless is given.
#include "../ServingSetup.h"
#include "../TorvaneOptions.h"
#include "OutputBox.h"

#include "winwindow/WinWindowMain.h"

using namespace torvane;

int main(int argc, char** argv)
{
    // With no console to print to, help and a wrong command line are shown
    // in a box.
    OutputBox said;
    TorvaneOptions options;
    if (const auto exitStatus = ParseTorvaneOptions(argc, argv, options, true))
        return said.Show(*exitStatus);
    WindowOptions window;
    if (const auto exitStatus = PrepareServing(options, window.settings))
        return said.Show(*exitStatus);
    window.portIndex = PortIndexOf(options.port);
    window.start = options.start;
    return RunWinWindow(window);
}
