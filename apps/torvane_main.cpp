#include "ServingSetup.h"
#include "TorvaneOptions.h"
#include "WindowFrontEnd.h"

#include "console/Headless.h"

using namespace torvane;

int main(int argc, char** argv)
{
    TorvaneOptions options;
    if (const auto exitStatus = ParseTorvaneOptions(argc, argv, options, TORVANE_WINDOW))
        return *exitStatus;
    if (!options.headless)
        return RunWindowFrontEnd(argc, argv);

    HeadlessOptions headless;
    if (const auto exitStatus = PrepareServing(options, headless.settings))
        return *exitStatus;
    headless.portIndex = PortIndexOf(options.port);
    headless.protectDeleting = !options.allowDelete;
    headless.verbose = options.verbose;
    return RunHeadless(headless);
}
