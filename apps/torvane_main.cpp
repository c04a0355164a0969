#include "TorvaneOptions.h"

#include "console/Headless.h"
#include "window/WindowMain.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>

using namespace torvane;

namespace {

bool BuildSettings(const TorvaneOptions& options, ServerSettings& settings)
{
    try {
        for (const auto& device : options.devices)
            settings.devices.Override(device);
    } catch (const std::invalid_argument& error) {
        std::cerr << "torvane: --device: " << error.what() << std::endl;
        return false;
    }
    try {
        for (const auto& drive : options.drives)
            settings.drives.Override(drive);
    } catch (const std::invalid_argument& error) {
        std::cerr << "torvane: --drive: " << error.what() << std::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    TorvaneOptions options;
    int exitCode = 0;
    if (!ParseTorvaneOptions(argc, argv, options, exitCode))
        return exitCode;

    ServerSettings settings;
    if (!BuildSettings(options, settings))
        return 2;
    if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) {
        std::cerr << "torvane: cannot serve " << options.dir << ": " << std::strerror(errno) << std::endl;
        return 2;
    }

    if (options.headless) {
        HeadlessOptions headless;
        headless.portIndex = PortIndexOf(options.port);
        headless.protectDeleting = !options.allowDelete;
        headless.verbose = options.verbose;
        headless.settings = settings;
        return RunHeadless(headless);
    }
    WindowOptions window;
    window.portIndex = PortIndexOf(options.port);
    window.start = options.start;
    window.settings = settings;
    return RunWindow(argc, argv, window);
}
