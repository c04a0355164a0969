// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/DiskFamily.h"

namespace torvane {

namespace {

constexpr uint8_t DirectoryTrack = 40;
constexpr uint8_t SectorsPerTrack = 40;
constexpr uint8_t Tracks = 80;
constexpr TrackSector Header{DirectoryTrack, 0};
// Two BAM sectors, each for 40 tracks: 6 bytes a track from byte 0x10.
constexpr TrackSector LowerBam{DirectoryTrack, 1};
constexpr TrackSector UpperBam{DirectoryTrack, 2};
constexpr uint8_t BamEntriesAt = 0x10;
constexpr uint8_t BamEntrySize = 6;
// Every track has 40 sectors, so only the error bytes set the two sizes apart.
constexpr ImageShape Shapes[] = {{Tracks, false}, {Tracks, true}};
constexpr TrackSector SystemSectors[] = {Header, LowerBam, UpperBam};
constexpr uint8_t ReservedTracks[] = {DirectoryTrack};

uint8_t SectorsOn(uint8_t)
{
    return SectorsPerTrack;
}

std::optional<BamPlace> BamPlaceOf(uint8_t track)
{
    if (track < 1 || track > Tracks)
        return std::nullopt;
    // Tracks 1-40 are kept in the BAM sector at 40/1, and tracks 41-80 in the one at 40/2.
    const TrackSector bam = track <= DirectoryTrack ? LowerBam : UpperBam;
    // The entry index starts again in the second sector: track 41 gives (41-1) % 40 = 0, byte
    // 0x10, like track 1. Track 80 gives 0x10 + 6 × 39 = 250, so its entry ends at byte 255.
    const auto at = uint8_t(BamEntriesAt + BamEntrySize * ((track - 1) % DirectoryTrack));
    // The count byte comes first, then 5 bitmap bytes: 40 bits for the track's 40 sectors.
    return BamPlace{bam, at, bam, uint8_t(at + 1), 5};
}

unsigned AllocationRank(uint8_t track)
{
    return OutwardsFrom(DirectoryTrack, track);
}

} // namespace

const DiskFamily& D81Family()
{
    // The directory starts at 40/3, after the header and both BAM sectors.
    static const DiskFamily family{
        .extension = ".d81",
        .shapes = Shapes,
        .sectorsOn = SectorsOn,
        .bamPlaceOf = BamPlaceOf,
        .allocationRank = AllocationRank,
        .header = Header,
        .nameAt = 0x04,
        .idAt = 0x16,
        .dosTypeAt = 0x19,
        .dosVersionAt = 0x02,
        .dosVersion = 'D',
        .directoryTrack = DirectoryTrack,
        .firstDirectory = {DirectoryTrack, 3},
        .systemSectors = SystemSectors,
        .reservedTracks = ReservedTracks,
        .dataInterleave = 1,
        .directoryInterleave = 1,
    };
    return family;
}

} // namespace torvane
