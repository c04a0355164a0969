// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvane {

enum FileAttr : uint32_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeId = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
};

// One entry of a folder as a search or a lookup reports it: what a listing
// shows of it, and what its folder needs to open, delete or rename it.
struct SearchEntry {
    std::string Name;         // as stored, case kept, no directory part
    std::string ShortName;    // 8.3 alias, empty when Name is already 8.3
    int32_t Size = 0;         // low 32 bits of the size
    uint64_t FullSize = 0;    // the real size, for progress of large files
    int64_t ModifiedTime = 0; // last change, seconds since 1970 UTC; 0 when unknown
    uint32_t Attr = 0;
    // Where a disk image keeps the entry: its place in directory order.
    size_t Slot = 0;
};

// The directory-search record: the entry found last, plus the running search.
struct SearchRec : SearchEntry {
    uint32_t excluded = 0;
    std::vector<SearchEntry> pending; // matches not yet reported, the next one last
    bool open = false;
};

} // namespace torvane
