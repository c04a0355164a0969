#pragma once

#include <map>
#include <string>

namespace torvane {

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

} // namespace torvane
