// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-window: the server with its window. torvane hands its command
// line over to this program when no --headless is given.
#include "ServingSetup.h"
#include "TorvaneOptions.h"
#include "WebPageSetup.h"

#include "window/WindowMain.h"

using namespace torvane;

int main(int argc, char** argv)
{
    TorvaneOptions options;
    if (const auto exitStatus = ParseTorvaneOptions(argc, argv, options, true))
        return *exitStatus;
    WindowOptions window;
    if (const auto exitStatus = PrepareServing(options, window.settings))
        return *exitStatus;
    window.portIndex = PortIndexOf(options.port);
    window.start = options.start;
    window.headlessCommand = HeadlessCommandLine(argc, argv);
    StartedWebPage web;
    if (const auto exitStatus = StartWebPage(options, window.settings, {}, web))
        return *exitStatus;
    if (web.page)
        window.watcher = &web.page->Watch();
    window.notices = web.notices;
    return RunWindow(argc, argv, window);
}
