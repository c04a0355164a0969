// SPDX-License-Identifier: GPL-3.0-or-later
#include "../PlatformTexts.h"

#include <algorithm>
#include <cctype>

namespace torvane {

const std::string_view ServerCables = "a serial or parallel cable";
const std::string_view ServerPortHelp =
    "Port to serve on: COM1-COM4 (serial) or LPT1, LPT2 (parallel cable); default COM1";
const std::string_view HeadlessStopHelp = "SIGINT, SIGTERM or SIGHUP stops";
const std::string_view ServerExitStatusHelp = "  0  stopped by Quit, the close box, Ctrl+C or SIGTERM\n"
                                              "  1  the port cannot be opened, or an error ended the server\n"
                                              "  2  a wrong command line, or the window cannot open";
const std::string_view ServerDeviceHelp =
    "Device behind a port, NAME=PATH, e.g. COM1=/dev/ttyUSB0 (defaults: COM1-COM4 = /dev/ttyS0-3, LPT1, LPT2 = "
    "/dev/parport0-1); LPT1=io drives the port directly (root only).";
const std::string_view ClientDeviceHelp = "Serial device wired to the server, e.g. /dev/ttyUSB0";

// Single quotes keep everything but a single quote, which is closed, escaped
// and opened again.
std::string ShellWord(std::string_view argument)
{
    // A word is left bare only when it is non-empty and made solely of letters, digits and
    // "-_=/.,:+@%". An empty argument is quoted as '' so that it still counts as an argument.
    const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("-_=/.,:+@%").find(char(c)) != std::string_view::npos;
    });
    if (plain)
        return std::string(argument);
    std::string quoted = "'";
    // Inside single quotes each character stands as is. A quote becomes '\'' instead, so "it's"
    // turns into 'it'\''s'.
    for (char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace torvane
