// SPDX-License-Identifier: GPL-3.0-or-later
#include "../PlatformTexts.h"

namespace torvane {

const std::string_view ServerCables = "a serial cable";
const std::string_view ServerPortHelp = "Serial port to serve on: COM1-COM4; default COM1";
const std::string_view HeadlessStopHelp = "Ctrl+C, Ctrl+Break or closing the console stops";
const std::string_view ServerExitStatusHelp =
    "  0  stopped by Quit, the close box, Ctrl+C, Ctrl+Break or closing the console\n"
    "  1  the port cannot be opened, or an error ended the server\n"
    "  2  a wrong command line, or the window cannot open";
const std::string_view ServerDeviceHelp =
    "Port behind a port name, NAME=PORT, e.g. COM1=COM7, or COM1=\\\\.\\COM12 for a port beyond COM9 (defaults: "
    "each name is the port of that name).";
const std::string_view ClientDeviceHelp = "Serial port wired to the server, e.g. COM3 or \\\\.\\COM12";

// Quoted as a Windows program splits its command line: in double quotes, a
// quote written \" and the backslashes right before a quote or the closing
// quote doubled.
std::string ShellWord(std::string_view argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"&|<>^%()") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + '"';
}

} // namespace torvane
