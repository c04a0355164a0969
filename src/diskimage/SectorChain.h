// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/Bam.h"
#include "diskimage/DiskImage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace torvane {

// A chain of sectors, as files and the directory are stored: each sector's
// first two bytes link to the next one; a link to track 0 ends the chain,
// its sector byte then the position of the last byte in use.

// The data bytes each sector of a chain holds after its link.
inline constexpr size_t ChainDataPerSector = DiskImage::SectorSize - 2;

struct ChainWalk {
    // The sectors met, in order, up to the end or the break.
    std::vector<TrackSector> sectors;
    // The chain ended at a link to track 0. It is broken where a link
    // leaves the disk, comes back to a sector met before, or points at the
    // header or the BAM.
    bool complete = false;
};

ChainWalk WalkChain(const DiskImage& image, TrackSector first);
// The data of a complete chain, and its length.
std::vector<uint8_t> ChainData(const DiskImage& image, const ChainWalk& chain);
uint64_t ChainDataLength(const DiskImage& image, const ChainWalk& chain);

// The sectors `length` bytes take: at least one, as an empty file has.
uint32_t BlocksFor(uint64_t length);

struct WrittenChain {
    TrackSector first;
    uint16_t blocks = 0;
};
// Stores `data` in sectors allocated as the image's drive would, of those
// `usable` lets be taken; nullopt when they do not fit, the image then
// holding part of them.
std::optional<WrittenChain> WriteChain(DiskImage& image, std::span<const uint8_t> data, const SectorFilter& usable);

} // namespace torvane
