// SPDX-License-Identifier: GPL-3.0-or-later
#include "serverwindow/WindowTexts.h"

#include "Version.h"
#include "link/network/NetworkEndpoint.h"

#include <cctype>
#include <filesystem>

namespace torvane {

std::vector<std::string> BannerHead()
{
    // Four lines, the third empty as a gap before the contact line.
    return {std::string(ProductTitle) + " - this PC as a disk drive for the C64",
            "Written by the " + std::string(ProductName) + " developers", "",
            "Contact, source and how to build it: see README.md"};
}

std::string ServedDrivesLine(const std::string& servedFolder, const DriveMap& drives)
{
    return "Serving " + ServedDrives(servedFolder, drives);
}

std::string PortTip(const DeviceMap& devices, size_t portIndex)
{
    // PortNames.at throws std::out_of_range for an index beyond the names.
    const std::string& device = devices.PathOf(std::string(PortNames.at(portIndex)));
    return ParseNetworkEndpoint(device) ? "on the network: " + device : device;
}

std::string ProgramFileTitle(std::string_view programFile)
{
    // stem drops the folder and the last extension only: "a.b.bin" gives "a.b".
    std::string name = std::filesystem::path(programFile).stem().string();
    // Starting at 1 keeps the first character as written: "TORVANE" becomes "Torvane".
    for (size_t i = 1; i < name.size(); ++i)
        name[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

} // namespace torvane
