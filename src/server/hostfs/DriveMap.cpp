// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/DriveMap.h"

#include "server/hostfs/HostPath.h"

#include <stdexcept>

namespace torvane {

void DriveMap::Override(const std::string& assignment)
{
    const auto eq = assignment.find('=');
    // Only one character before the first '=' counts. Masking with 0xDF clears ASCII's lower-case
    // bit, so "d=/mnt" gives 'D'. Without any '=', eq is npos, letter stays 0 and the check below
    // throws.
    const char letter = eq == 1 ? char(assignment[0] & 0xDF) : 0;
    // An empty path after the '=', as in "D=", is refused too.
    if (letter < 'A' || letter > 'Z' || eq + 1 == assignment.size())
        throw std::invalid_argument("expected X=PATH with a drive letter X, got \"" + assignment + "\"");
    folders_[letter] = AbsoluteFolder(assignment.substr(eq + 1));
}

const std::string* DriveMap::Find(char letter) const
{
    const auto it = folders_.find(char(letter & 0xDF));
    return it == folders_.end() ? nullptr : &it->second;
}

std::string ServedDrives(const std::string& servedFolder, const DriveMap& drives)
{
    std::string text = servedFolder;
    // C is labelled only while no --drive entry claims it; otherwise the served folder leads
    // unlabelled. Mapped drives follow in letter order, as the std::map keeps them.
    if (drives.Find(DefaultDriveLetter) == nullptr)
        text = std::string{DefaultDriveLetter, ':', ' '} + text;
    for (const auto& [letter, folder] : drives.Folders())
        text += std::string{',', ' ', letter, ':', ' '} + folder;
    return text;
}

} // namespace torvane
