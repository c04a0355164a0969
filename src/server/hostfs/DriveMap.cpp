#include "server/hostfs/DriveMap.h"

#include <filesystem>
#include <stdexcept>

namespace torvane {

void DriveMap::Override(const std::string& assignment)
{
    const auto eq = assignment.find('=');
    const char letter = eq == 1 ? char(assignment[0] & 0xDF) : 0;
    if (letter < 'A' || letter > 'Z' || eq + 1 == assignment.size())
        throw std::invalid_argument("expected X=PATH with a drive letter X, got \"" + assignment + "\"");
    // Made absolute now, so a relative folder means the same after the
    // server changes its current directory.
    std::string folder = std::filesystem::absolute(assignment.substr(eq + 1)).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folders_[letter] = folder;
}

const std::string* DriveMap::Find(char letter) const
{
    const auto it = folders_.find(char(letter & 0xDF));
    return it == folders_.end() ? nullptr : &it->second;
}

} // namespace torvane
