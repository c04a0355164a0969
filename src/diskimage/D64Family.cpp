// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/DiskFamily.h"

namespace torvane {

namespace {

constexpr uint8_t DirectoryTrack = 18;
constexpr TrackSector Header{DirectoryTrack, 0};
// 40-track images keep the 1541's BAM: tracks 36-40 are read, never allocated.
constexpr uint8_t BamTracks = 35;
// Each track count comes with and without error bytes, and ShapeOfSize tells them apart by file
// size alone.
constexpr ImageShape Shapes[] = {{35, false}, {35, true}, {40, false}, {40, true}};
constexpr TrackSector SystemSectors[] = {Header};
constexpr uint8_t ReservedTracks[] = {DirectoryTrack};

std::optional<BamPlace> BamPlaceOf(uint8_t track)
{
    if (track < 1 || track > BamTracks)
        return std::nullopt;
    // Each track's entry is 4 bytes from 4 × track: the free count, then 3 bitmap bytes. Track 1
    // uses bytes 4-7 and track 35 bytes 140-143, just before the name at 0x90.
    const auto at = uint8_t(4 * track);
    return BamPlace{Header, at, Header, uint8_t(at + 1), 3};
}

unsigned AllocationRank(uint8_t track)
{
    // Track 18 itself ranks 1, track 17 ranks 2 and track 19 ranks 3.
    return OutwardsFrom(DirectoryTrack, track);
}

} // namespace

uint8_t SectorsOn1541Track(uint8_t track)
{
    if (track <= 17)
        return 21;
    if (track <= 24)
        return 19;
    if (track <= 30)
        return 18;
    return 17;
}

const DiskFamily& D64Family()
{
    // Built on the first call and shared by every caller; D71Family also reads its first side's
    // BAM places and ranks through this one.
    static const DiskFamily family{
        .extension = ".d64",
        .shapes = Shapes,
        .sectorsOn = SectorsOn1541Track,
        .bamPlaceOf = BamPlaceOf,
        .allocationRank = AllocationRank,
        .header = Header,
        .nameAt = 0x90,
        .idAt = 0xA2,
        .dosTypeAt = 0xA5,
        .dosVersionAt = 0x02,
        .dosVersion = 'A',
        .directoryTrack = DirectoryTrack,
        .firstDirectory = {DirectoryTrack, 1},
        .systemSectors = SystemSectors,
        .reservedTracks = ReservedTracks,
        .dataInterleave = 10,
        .directoryInterleave = 3,
    };
    return family;
}

} // namespace torvane
