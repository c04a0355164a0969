#pragma once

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
};

// Parses the command line; on --help or an error prints what CLI11 prints
// and returns its exit status in `exitCode`, with false as the result.
bool ParseTorvaneOptions(int argc, char** argv, TorvaneOptions& options, int& exitCode);

// Index of a port name in the port choice ("com2" -> 1); -1 when unknown.
int PortIndexOf(const std::string& name);

} // namespace torvane
