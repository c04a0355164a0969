#include "TorvaneOptions.h"

#include "console/Headless.h"
#include "window/WindowMain.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

using namespace torvane;

namespace {

// Applies NAME=PATH assignments to a device or drive map; says which one
// was refused and why.
template <typename Map>
bool ApplyAssignments(const char* option, const std::vector<std::string>& assignments, Map& map)
{
    try {
        for (const auto& assignment : assignments)
            map.Override(assignment);
    } catch (const std::invalid_argument& error) {
        std::cerr << "torvane: " << option << ": " << error.what() << std::endl;
        return false;
    }
    return true;
}

bool BuildSettings(const TorvaneOptions& options, ServerSettings& settings)
{
    return ApplyAssignments("--device", options.devices, settings.devices) &&
           ApplyAssignments("--drive", options.drives, settings.drives);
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
    // The root of the default drive, fixed now; the program also works in it.
    settings.servedFolder = std::filesystem::absolute(options.dir.empty() ? "." : options.dir).string();
    if (chdir(settings.servedFolder.c_str()) != 0) {
        std::cerr << "torvane: cannot serve " << settings.servedFolder << ": " << std::strerror(errno) << std::endl;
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
