// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortChoice.h"

#include "link/network/NetworkEndpoint.h"

#include <cctype>
#include <stdexcept>

namespace torvane {

bool IsParallelPort(std::string_view portName)
{
    return portName == "LPT1" || portName == "LPT2";
}

void DeviceMap::Override(const std::string& assignment)
{
    const auto eq = assignment.find('=');
    // Text with no '=' or with an empty path is rejected here; an empty name goes on to the lookup
    // and fails there.
    if (eq == std::string::npos || eq + 1 == assignment.size())
        throw std::invalid_argument("expected NAME=PATH, got \"" + assignment + "\"");
    std::string name = assignment.substr(0, eq);
    // Names are matched in upper case, so "com1=..." is taken too.
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto it = paths_.find(name);
    if (it == paths_.end())
        throw std::invalid_argument("unknown port \"" + name + "\" (use COM1-COM4, LPT1, LPT2)");
    std::string device = assignment.substr(eq + 1);
    // A network form is checked now, so that a mistake in it stops the
    // program before anything is served.
    if (ParseNetworkEndpoint(device) && IsParallelPort(name))
        throw std::invalid_argument(name + " is a parallel port; only COM1-COM4 can be network devices");
    it->second = std::move(device);
}

const std::string& DeviceMap::PathOf(const std::string& portName) const
{
    // at throws std::out_of_range for a name not in the map.
    return paths_.at(portName);
}

} // namespace torvane
