// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/Bam.h"
#include "diskimage/CbmName.h"
#include "diskimage/DiskImage.h"
#include "diskimage/SectorChain.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace torvane {

// One of the eight 32-byte slots of a directory sector.
struct DirectorySlot {
    TrackSector sector;
    uint8_t index = 0;

    bool operator==(const DirectorySlot&) const = default;
};

// What a slot holds. The type byte: 0x00 for a free slot, the file type in
// bits 0-2 (DEL, SEQ, PRG, USR, REL), 0x40 locked, 0x80 closed.
struct DirectoryEntry {
    DirectorySlot slot;
    uint8_t type = 0;
    TrackSector start;
    StoredName name{};
    // A REL file's side sectors.
    TrackSector sideSectors;
    uint16_t blocks = 0;

    bool IsFree() const { return type == 0; }
    bool IsClosed() const { return (type & 0x80) != 0; }
    bool IsLocked() const { return (type & 0x40) != 0; }
    bool IsRelative() const { return (type & 0x07) == RelativeType; }

    static constexpr uint8_t RelativeType = 4;
};

// The type byte of a closed PRG file, as a save writes it.
inline constexpr uint8_t ClosedProgramType = 0x82;

// "DEL", "SEQ", "PRG", "USR", "REL", or "???" for the other values of bits 0-2.
std::string_view TypeName(uint8_t type);

// The directory's chain of sectors, from the family's first one.
ChainWalk WalkDirectory(const DiskImage& image);
// Lets a change take only sectors outside the directory as it is now.
SectorFilter OutsideDirectory(const DiskImage& image);
// Every slot of the directory in order, free ones included.
std::vector<DirectoryEntry> ReadDirectory(const DiskImage& image);
DirectoryEntry ReadEntry(const DiskImage& image, DirectorySlot slot);

// The first free slot, else the first of a sector the directory grows by
// on the directory track (never one of its own, whatever the BAM says);
// nullopt when it has no room to grow.
std::optional<DirectorySlot> FreeSlot(DiskImage& image);

// The entry of a new file, over every byte of the slot but those that link
// directory sectors.
void WriteNewEntry(DiskImage& image, DirectorySlot slot, TrackSector start, const StoredName& name, uint16_t blocks);
void SetEntryType(DiskImage& image, DirectorySlot slot, uint8_t type);
void SetEntryName(DiskImage& image, DirectorySlot slot, const StoredName& name);

} // namespace torvane
