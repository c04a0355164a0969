// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/DiskFamily.h"

namespace torvane {

namespace {

constexpr uint8_t DirectoryTrack = 18;
constexpr uint8_t SideTracks = 35;
// The second side's counterpart of the directory track holds the rest of
// the BAM.
constexpr uint8_t SecondBamTrack = DirectoryTrack + SideTracks;
constexpr TrackSector Header{DirectoryTrack, 0};
constexpr TrackSector SecondBam{SecondBamTrack, 0};
constexpr ImageShape Shapes[] = {{70, false}, {70, true}};
constexpr TrackSector SystemSectors[] = {Header, SecondBam};
constexpr uint8_t ReservedTracks[] = {DirectoryTrack, SecondBamTrack};
// The second side's free counts follow the first side's BAM in the header.
constexpr uint8_t SecondSideCountsAt = 0xDD;

uint8_t SectorsOn(uint8_t track)
{
    return SectorsOn1541Track(track > SideTracks ? uint8_t(track - SideTracks) : track);
}

std::optional<BamPlace> BamPlaceOf(uint8_t track)
{
    if (track <= SideTracks)
        return D64Family().bamPlaceOf(track);
    if (track > 2 * SideTracks)
        return std::nullopt;
    const auto index = uint8_t(track - SideTracks - 1);
    return BamPlace{Header, uint8_t(SecondSideCountsAt + index), SecondBam, uint8_t(3 * index), 3};
}

// The first side outwards from the directory, then the second side
// outwards from its BAM track.
unsigned AllocationRank(uint8_t track)
{
    if (track <= SideTracks)
        return D64Family().allocationRank(track);
    const unsigned afterFirstSide = 2u * SideTracks;
    return afterFirstSide + OutwardsFrom(SecondBamTrack, track);
}

} // namespace

const DiskFamily& D71Family()
{
    static const DiskFamily family{
        .extension = ".d71",
        .shapes = Shapes,
        .sectorsOn = SectorsOn,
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
        .dataInterleave = 6,
        .directoryInterleave = 3,
    };
    return family;
}

} // namespace torvane
