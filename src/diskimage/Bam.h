// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/DiskImage.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace torvane {

// The BAM of an image: each track's free count and bitmap. A track takes a
// new sector, as on the drives, only while its count says it has one and
// its bitmap shows which; a sector taken or given back changes both.

// Which sectors a change may take beside what the BAM says: a BAM that
// does not hold together may show sectors free that the directory uses.
using SectorFilter = std::function<bool(TrackSector)>;
bool AnySector(TrackSector place);

// Every track's free count is at most its number of sectors.
bool BamHoldsTogether(const DiskImage& image);
// The free counts added up, without the tracks that hold no files' data:
// what a listing shows as blocks free.
uint32_t BlocksFree(const DiskImage& image);
// The sectors new files' data may still take.
uint32_t DataSectorsFree(const DiskImage& image, const SectorFilter& usable = AnySector);
// The BAM marks the sector free; false for a track it does not cover.
bool IsSectorFree(const DiskImage& image, TrackSector place);

// Takes the sector for a file's next block, after `previous` (none for
// its first) as the image's drive would; nullopt when the disk is full.
std::optional<TrackSector> AllocateDataSector(DiskImage& image, std::optional<TrackSector> previous,
                                              const SectorFilter& usable = AnySector);
// Takes a sector on the directory track to follow `last` in the
// directory, never the header's or the BAM's; nullopt when the track is
// full.
std::optional<TrackSector> AllocateDirectorySector(DiskImage& image, TrackSector last, const SectorFilter& usable);
// Marks a sector the image holds free again, where the BAM covers it.
void ReleaseSector(DiskImage& image, TrackSector place);

} // namespace torvane
