// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torvane {

struct TorvaneOptions {
    std::string port = "COM1";
    std::vector<std::string> devices; // NAME=PATH
    std::vector<std::string> drives;  // X=PATH
    std::string dir;
    bool start = false;
    bool headless = false;
    bool allowDelete = false;
    bool verbose = false;
    std::string web;             // [ADDR:]PORT of the web page; empty: none
    std::string webPasswordFile; // its password, in the file's first line
};

// Parses the command line. Nothing when the program goes on; otherwise the
// exit status after --help, --version or a usage error (already reported).
// `windowBuilt` says whether this build can open the window.
std::optional<int> ParseTorvaneOptions(int argc, char** argv, TorvaneOptions& options, bool windowBuilt);

// This command line as a shell takes it, with --headless after the program's
// name: what to run where the window cannot open.
std::string HeadlessCommandLine(int argc, char** argv);

// Index of a port name in the port choice ("com2" -> 1); -1 when unknown.
int PortIndexOf(const std::string& name);

} // namespace torvane
