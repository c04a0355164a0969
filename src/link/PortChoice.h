// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace torvane {

// The six ports in the order of the port choice.
inline constexpr std::array<std::string_view, 6> PortNames{"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2"};

bool IsParallelPort(std::string_view portName);

// Port name -> device path (or for COM1-COM4 a network device, see
// NetworkEndpoint.h), with the platform's defaults until overridden:
// /dev/ttyS0-3 and /dev/parport0-1, on Windows the port names themselves.
class DeviceMap {
public:
    DeviceMap();
    // Takes "NAME=PATH"; throws std::invalid_argument on an unknown name,
    // a missing path or a network device that is not well made.
    void Override(const std::string& assignment);
    const std::string& PathOf(const std::string& portName) const;

private:
    std::map<std::string, std::string, std::less<>> paths_;
};

} // namespace torvane
