// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// A name's place in the order NTFS keeps a directory: the first 16 bytes of
// its capitals as two numbers that compare as those bytes do (a shorter
// name padded with zero bytes), which settle the order of most names of a
// large directory without reading them again.
struct NameKey {
    uint64_t head[2];
    uint32_t index; // of the name among those sorted
};

// Sorted without regard to case; names equal but for case by their bytes,
// so the order never depends on how the directory happens to store them.
// The keys' indexes point into `names`.
std::vector<NameKey> SortedNames(const std::deque<std::string>& names);

} // namespace torvane
