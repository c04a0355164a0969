// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExitStatus.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// Adds --version (the build's version) and a footer listing the exit
// statuses, one "  N  meaning" line each.
void AddVersionAndExitStatus(CLI::App& app, std::string_view program, std::string_view exitStatus);

// A usage error in the program's own words; empty to leave it in CLI11's.
using UsageRewording = std::function<std::string(const CLI::ParseError&)>;

// Parses the command line. Nothing when the program goes on; otherwise the
// status to exit with: 0 after --help or --version, UsageErrorStatus after
// a usage error, which is reported as by UsageError.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, std::string_view program,
                                    const UsageRewording& reword = {});

// Prints "program: reason" and a pointer to --help on standard error;
// returns UsageErrorStatus.
int UsageError(std::string_view program, std::string_view reason);

} // namespace torvane
