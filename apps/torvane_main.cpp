// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServingSetup.h"
#include "TorvaneOptions.h"
#include "WebPageSetup.h"
#include "WindowFrontEnd.h"

#include "console/Headless.h"
#include "link/PortChoice.h"

using namespace torvane;

int main(int argc, char** argv)
{
    TorvaneOptions options;
    // A status in the optional ends the program with that status, and an empty one carries on.
    // PrepareServing and StartWebPage below follow the same rule.
    if (const auto exitStatus = ParseTorvaneOptions(argc, argv, options, TORVANE_WINDOW))
        return *exitStatus;
    // Without --headless the window front end takes over and gets the command line untouched.
    if (!options.headless)
        return RunWindowFrontEnd(argc, argv);

    HeadlessOptions headless;
    if (const auto exitStatus = PrepareServing(options, headless.settings))
        return *exitStatus;
    headless.portIndex = PortIndexOf(options.port);
    headless.protectDeleting = !options.allowDelete;
    headless.verbose = options.verbose;
    // at() throws if the port index is out of range. The name labels the web page as "NAME = path"
    // from the device map.
    const std::string portName(PortNames.at(size_t(headless.portIndex)));
    StartedWebPage web;
    if (const auto exitStatus = StartWebPage(options, headless.settings,
                                             portName + " = " + headless.settings.devices.PathOf(portName), web))
        return *exitStatus;
    // The watcher stays unset when no page was started.
    if (web.page)
        headless.watcher = &web.page->Watch();
    headless.notices = web.notices;
    return RunHeadless(headless);
}
