// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServingSetup.h"

#include "CommandLine.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace torvane {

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

} // namespace

std::optional<int> PrepareServing(const TorvaneOptions& options, ServerSettings& settings)
{
    if (!ApplyAssignments("--device", options.devices, settings.devices) ||
        !ApplyAssignments("--drive", options.drives, settings.drives))
        return UsageErrorStatus;
    // The root of the default drive, fixed now; the program also works in it.
    settings.servedFolder = std::filesystem::absolute(options.dir.empty() ? "." : options.dir).string();
    std::error_code error;
    std::filesystem::current_path(settings.servedFolder, error);
    if (error) {
        std::cerr << "torvane: cannot serve " << settings.servedFolder << ": " << error.message() << std::endl;
        return RuntimeErrorStatus;
    }
    return std::nullopt;
}

} // namespace torvane
