// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/TrackSector.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace torvane {

// Where the BAM keeps one track's free count and its bitmap. A set bit is a
// free sector, sector 0 in bit 0 of the first byte.
struct BamPlace {
    TrackSector countSector;
    uint8_t countAt = 0;
    TrackSector bitmapSector;
    uint8_t bitmapAt = 0;
    uint8_t bitmapBytes = 0;
};

// One size an image of a family comes in: its tracks, and whether an error
// byte for each sector follows them.
struct ImageShape {
    uint8_t tracks = 0;
    bool errorBytes = false;
};

// What sets one family of CBM disks apart (the 1541's D64, the 1571's D71,
// the 1581's D81): how many sectors each track has, where the header and
// the BAM sit, and how its drive places files.
struct DiskFamily {
    // Lower case, with its dot.
    std::string_view extension;
    std::span<const ImageShape> shapes;
    uint8_t (*sectorsOn)(uint8_t track);
    // nullopt for a track the BAM does not cover.
    std::optional<BamPlace> (*bamPlaceOf)(uint8_t track);
    // Ranks the tracks for new files: the drive takes the lowest rank with
    // room, the tracks nearest the directory first.
    unsigned (*allocationRank)(uint8_t track);

    // The header sector: the disk's name (16 bytes), ID and DOS type (2
    // each), and the DOS version byte, which write-protects the disk when
    // it holds anything but `dosVersion` or 0x00.
    TrackSector header;
    uint8_t nameAt = 0;
    uint8_t idAt = 0;
    uint8_t dosTypeAt = 0;
    uint8_t dosVersionAt = 0;
    uint8_t dosVersion = 0;

    uint8_t directoryTrack = 0;
    TrackSector firstDirectory;
    // Sectors of the header and the BAM: never part of a directory or a file.
    std::span<const TrackSector> systemSectors;
    // Tracks that hold no file's data, and that "blocks free" leaves out.
    std::span<const uint8_t> reservedTracks;
    uint8_t dataInterleave = 1;
    uint8_t directoryInterleave = 1;
};

const DiskFamily& D64Family();
const DiskFamily& D71Family();
const DiskFamily& D81Family();

// The drives' order for a new file's tracks: outwards from `centre`, the
// lower side first.
constexpr unsigned OutwardsFrom(uint8_t centre, uint8_t track)
{
    return track < centre ? 2u * (centre - track) : 2u * (track - centre) + 1;
}

// The 1541's zones: 21 sectors on tracks 1-17, 19 on 18-24, 18 on 25-30,
// 17 beyond; the 1571 has them on each side.
uint8_t SectorsOn1541Track(uint8_t track);

} // namespace torvane
