// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace torvane::bench {

struct FolderFigure {
    std::string figure;
    std::optional<double> milliseconds; // none when the server did not answer as it should
};

// How long the headless server takes to list a folder of 10,000 entries
// and to answer a load in a folder of 100,000, each the median of five
// requests; the folders are made below `root`. The numbered folders'
// names share their first characters, and with them their aliases' stems.
std::vector<FolderFigure> MeasureLargeFolders(const std::filesystem::path& root);

} // namespace torvane::bench
