// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace torvane::test {

// The temporary files of saves that were never finished, anywhere below
// `dir`: a save leaves none behind, however it ends.
inline std::vector<std::string> UnfinishedSaves(const std::filesystem::path& dir)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".torvane-part"))
            found.push_back(entry.path().lexically_relative(dir).string());
    }
    return found;
}

} // namespace torvane::test
