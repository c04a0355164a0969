// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

namespace torvane {

// Why a port could not be had: the device or resource tried, what was being
// done with it when that was more than opening it, and the system's error,
// or our own words for it where those say more; and what the user can do
// about it, where there is a usual fix.
struct PortFailure {
    PortFailure() = default;
    PortFailure(std::string device, std::string action, int code, std::string reason = {})
        : device(std::move(device)), action(std::move(action)), code(code), reason(std::move(reason))
    {
    }

    std::string device;
    std::string action;
    int code = 0;
    std::string reason;
    std::string fix;

    // One line for the log: "/dev/parport0: Permission denied",
    // "/dev/parport0: claiming the port: No such device or address",
    // "/dev/ttyUSB0: in use by another program; close it there ...".
    std::string Text() const;
};

} // namespace torvane
