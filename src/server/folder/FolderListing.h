// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvane {

// One line of a listing, in the C64's characters.
struct ListedEntry {
    uint64_t blocks = 0;
    std::string name;
    std::string type; // "PRG", "DIR", ...
    bool locked = false;
    // A file its drive never closed: "*" before its type.
    bool unclosed = false;
};

// What a folder shows of itself in a listing; the listing's frame and line
// layout are the listing builder's.
struct FolderListing {
    // The title line's text, from its reverse-video mark up to its closing 0x00.
    std::string title;
    std::vector<ListedEntry> entries;
    // The last line: its number and its text.
    uint64_t totalNumber = 0;
    std::string totalText;
};

} // namespace torvane
