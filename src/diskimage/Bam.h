#pragma once

#include "diskimage/DiskImage.h"

#include <cstdint>
#include <optional>

namespace torvane {

// The BAM of an image: each track's free count and bitmap. A track takes a
// new sector, as on the drives, only while its count says it has one and
// its bitmap shows which; a sector taken or given back changes both.

// Every track's free count is at most its number of sectors.
bool BamHoldsTogether(const DiskImage& image);
// The free counts added up, without the tracks that hold no files' data:
// what a listing shows as blocks free.
uint32_t BlocksFree(const DiskImage& image);
// The sectors new files' data may still take.
uint32_t DataSectorsFree(const DiskImage& image);
// The BAM marks the sector free; false for a track it does not cover.
bool IsSectorFree(const DiskImage& image, TrackSector place);

// Takes the sector for a file's next block, after `previous` (none for
// its first) as the image's drive would; nullopt when the disk is full.
std::optional<TrackSector> AllocateDataSector(DiskImage& image, std::optional<TrackSector> previous);
// Takes a sector on the directory track to follow `last` in the
// directory; nullopt when the track is full.
std::optional<TrackSector> AllocateDirectorySector(DiskImage& image, TrackSector last);
// Marks a sector the image holds free again, where the BAM covers it.
void ReleaseSector(DiskImage& image, TrackSector place);

} // namespace torvane
