#pragma once

#include <string>

namespace torvane {

// Why a port could not be had: the device or resource tried, what was being
// done with it when that was more than opening it, and the system's error.
struct PortFailure {
    std::string device;
    std::string action;
    int code = 0;

    // One line for the log: "/dev/parport0: Permission denied",
    // "/dev/parport0: claiming the port: No such device or address".
    std::string Text() const;
};

} // namespace torvane
