#include "CommandLine.h"
#include "TorvaneOptions.h"

#include "console/Headless.h"
#if TORVANE_WINDOW
#include "window/WindowMain.h"
#endif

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
        UsageError("torvane", std::string(option) + ": " + error.what());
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
    if (const auto exitStatus = ParseTorvaneOptions(argc, argv, options, TORVANE_WINDOW))
        return *exitStatus;

    ServerSettings settings;
    if (!BuildSettings(options, settings))
        return UsageErrorStatus;
    // The root of the default drive, fixed now; the program also works in it.
    settings.servedFolder = std::filesystem::absolute(options.dir.empty() ? "." : options.dir).string();
    if (chdir(settings.servedFolder.c_str()) != 0) {
        std::cerr << "torvane: cannot serve " << settings.servedFolder << ": " << std::strerror(errno) << std::endl;
        return RuntimeErrorStatus;
    }

    if (options.headless) {
        HeadlessOptions headless;
        headless.portIndex = PortIndexOf(options.port);
        headless.protectDeleting = !options.allowDelete;
        headless.verbose = options.verbose;
        headless.settings = settings;
        return RunHeadless(headless);
    }
#if TORVANE_WINDOW
    WindowOptions window;
    window.portIndex = PortIndexOf(options.port);
    window.start = options.start;
    window.settings = settings;
    window.headlessCommand = HeadlessCommandLine(argc, argv);
    return RunWindow(argc, argv, window);
#else
    return UsageError("torvane", "this build has no window: run " + HeadlessCommandLine(argc, argv));
#endif
}
