// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

namespace torvane {

// The letter the default drive (the served folder) answers to, unless
// --drive maps that letter elsewhere.
inline constexpr char DefaultDriveLetter = 'C';

// Drive letter (upper case) -> host folder, from --drive X=PATH.
class DriveMap {
public:
    // Takes "X=PATH"; throws std::invalid_argument when malformed.
    void Override(const std::string& assignment);
    // The folder of a drive letter (either case), or nullptr when unmapped.
    const std::string* Find(char letter) const;
    // Every mapped folder, by its letter.
    const std::map<char, std::string>& Folders() const { return folders_; }

private:
    std::map<char, std::string> folders_;
};

// The drives served, as the start line and the window's banner name them:
// "C: /srv/c64, D: /mnt/games". The served folder (`servedFolder`, as it
// should be shown) goes without a letter where --drive maps C elsewhere.
std::string ServedDrives(const std::string& servedFolder, const DriveMap& drives);

} // namespace torvane
