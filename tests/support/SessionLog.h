// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Version.h"

#include <string>
#include <string_view>
#include <vector>

namespace torvane::test {

using Lines = std::vector<std::string>;

// What the server logs each time it is ready for the C64's next command,
// and as the last line of a session.
inline const std::string Waiting = "Waiting for command from C64...";
inline const std::string Terminated = " terminated!";

// The log of a session on COM1 that an error escaping the loop ended:
// `afterFirstWait` is what it logged once it was first ready for a command.
inline Lines UnfinishedSessionLog(const Lines& afterFirstWait)
{
    Lines log{"Initialising port COM1", Waiting};
    log.insert(log.end(), afterFirstWait.begin(), afterFirstWait.end());
    return log;
}

// The same for a session that Quit ends, with its last line.
inline Lines SessionLog(const Lines& afterFirstWait)
{
    Lines log = UnfinishedSessionLog(afterFirstWait);
    log.push_back(Terminated);
    return log;
}

// Log lines as the headless server prints them.
inline std::string Printed(const Lines& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The status the server shows while it does `activity` ("Waiting..."); the
// window takes it as its title.
inline std::string StatusText(std::string_view activity)
{
    return std::string(ProductTitle) + " " + std::string(activity);
}

} // namespace torvane::test
