// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/Bam.h"

#include <algorithm>
#include <vector>

namespace torvane {

namespace {

// One track's entry in the BAM, of a DiskImage or a const DiskImage.
template <typename Image>
class TrackBam {
public:
    // A track the family's BAM has no place for is not covered; Count, IsFree, Take and GiveBack
    // read through place_, so callers check Covered first.
    TrackBam(Image& image, uint8_t track)
        : image_(image), track_(track), sectors_(image.SectorsOn(track)), place_(image.Family().bamPlaceOf(track))
    {
    }

    bool Covered() const { return place_.has_value(); }
    uint8_t Sectors() const { return sectors_; }
    uint8_t Count() const { return CountByte(); }
    // A set bit means free: sector 10 is bit 2 of the byte at bitmapAt + 1.
    bool IsFree(uint8_t sector) const { return (BitmapByte(sector) >> (sector % 8) & 1) != 0; }
    // What the drive will still take from the track, of the sectors `usable` lets be taken.
    unsigned Available(const SectorFilter& usable) const
    {
        if (!Covered())
            return 0;
        unsigned free = 0;
        for (unsigned sector = 0; sector < sectors_; ++sector)
            free += IsFree(uint8_t(sector)) && usable(TrackSector{track_, uint8_t(sector)}) ? 1 : 0;
        // The count byte and the bits can disagree in a damaged image; taking the smaller keeps
        // either one from overstating the room.
        return std::min<unsigned>(Count(), free);
    }

    // The first free sector from `from` on, round the track, that `usable` lets be taken.
    std::optional<uint8_t> FreeFrom(uint8_t from, const SectorFilter& usable) const
    {
        // Wraps round the track: from 19 on a 21-sector track it tries 19, 20, 0, 1 and so on,
        // each sector once.
        for (unsigned step = 0; step < sectors_; ++step) {
            const auto sector = uint8_t((from + step) % sectors_);
            if (IsFree(sector) && usable(TrackSector{track_, sector}))
                return sector;
        }
        return std::nullopt;
    }

    void Take(uint8_t sector)
    {
        BitmapByte(sector) &= uint8_t(~(1u << (sector % 8)));
        // TakeFrom calls this only when the count is above zero and on a sector FreeFrom found
        // free, so the count byte cannot wrap below zero.
        --CountByte();
    }

    void GiveBack(uint8_t sector)
    {
        // Giving back a sector that is already free changes nothing, so a second release cannot
        // raise the count.
        if (IsFree(sector))
            return;
        BitmapByte(sector) |= uint8_t(1u << (sector % 8));
        // Capped at the track's sector count, so BamHoldsTogether stays true.
        if (Count() < sectors_)
            ++CountByte();
    }

private:
    auto& BitmapByte(uint8_t sector) const
    {
        return image_.SectorAt(place_->bitmapSector)[place_->bitmapAt + sector / 8];
    }
    auto& CountByte() const { return image_.SectorAt(place_->countSector)[place_->countAt]; }

    Image& image_;
    uint8_t track_;
    uint8_t sectors_;
    std::optional<BamPlace> place_;
};

bool IsReserved(const DiskImage& image, uint8_t track)
{
    return std::ranges::find(image.Family().reservedTracks, track) != image.Family().reservedTracks.end();
}

// Takes the first free sector of `track` from `from` on.
std::optional<TrackSector> TakeFrom(DiskImage& image, uint8_t track, uint8_t from, const SectorFilter& usable)
{
    TrackBam bam(image, track);
    // A zero count yields nothing even when bits still show free sectors, the same limit Available
    // applies.
    if (!bam.Covered() || bam.Count() == 0)
        return std::nullopt;
    const auto sector = bam.FreeFrom(from, usable);
    if (!sector)
        return std::nullopt;
    bam.Take(*sector);
    return TrackSector{track, *sector};
}

} // namespace

// The filter that lets every sector be taken.
bool AnySector(TrackSector)
{
    return true;
}

bool BamHoldsTogether(const DiskImage& image)
{
    // Checks only that no covered track's count exceeds its sector count; the bits are not
    // compared with the count.
    for (unsigned track = 1; track <= image.Tracks(); ++track) {
        const TrackBam bam(image, uint8_t(track));
        if (bam.Covered() && bam.Count() > bam.Sectors())
            return false;
    }
    return true;
}

uint32_t BlocksFree(const DiskImage& image)
{
    // Sums the count bytes alone, so it can exceed DataSectorsFree, which also checks the bits and
    // a filter.
    uint32_t free = 0;
    for (unsigned track = 1; track <= image.Tracks(); ++track) {
        const TrackBam bam(image, uint8_t(track));
        if (bam.Covered() && !IsReserved(image, uint8_t(track)))
            free += bam.Count();
    }
    return free;
}

uint32_t DataSectorsFree(const DiskImage& image, const SectorFilter& usable)
{
    uint32_t free = 0;
    for (unsigned track = 1; track <= image.Tracks(); ++track)
        if (!IsReserved(image, uint8_t(track)))
            free += TrackBam(image, uint8_t(track)).Available(usable);
    return free;
}

bool IsSectorFree(const DiskImage& image, TrackSector place)
{
    const TrackBam bam(image, place.track);
    // A sector number past the end of the track is never free.
    return bam.Covered() && place.sector < bam.Sectors() && bam.IsFree(place.sector);
}

// A file goes on along its track, `interleave` sectors on, while the track
// has room; then on the best-ranked track with room.
std::optional<TrackSector> AllocateDataSector(DiskImage& image, std::optional<TrackSector> previous,
                                              const SectorFilter& usable)
{
    const DiskFamily& family = image.Family();
    const auto after = [&](uint8_t track) {
        // The next sector is the previous one plus the interleave, wrapped to the track's size:
        // from sector 18 with interleave 10 on a 21-sector track, 28 % 21 = 7. A file's first
        // sector starts the search at 0.
        return previous ? uint8_t((previous->sector + family.dataInterleave) % image.SectorsOn(track)) : uint8_t(0);
    };
    // Staying on the previous track comes first, unless that track is reserved.
    if (previous && !IsReserved(image, previous->track))
        if (const auto next = TakeFrom(image, previous->track, after(previous->track), usable))
            return next;
    std::vector<uint8_t> tracks;
    for (unsigned track = 1; track <= image.Tracks(); ++track)
        if (!IsReserved(image, uint8_t(track)))
            tracks.push_back(uint8_t(track));
    // Tracks are tried in the order the family ranks them, lowest rank first.
    std::ranges::sort(tracks, {}, family.allocationRank);
    for (const uint8_t track : tracks)
        if (const auto next = TakeFrom(image, track, after(track), usable))
            return next;
    return std::nullopt;
}

std::optional<TrackSector> AllocateDirectorySector(DiskImage& image, TrackSector last, const SectorFilter& usable)
{
    const DiskFamily& family = image.Family();
    const uint8_t track = family.directoryTrack;
    // The next directory sector is searched from the last one plus the directory interleave,
    // wrapped to the track.
    const auto from = uint8_t((last.sector + family.directoryInterleave) % image.SectorsOn(track));
    // System sectors on the directory track are never handed out, whatever `usable` allows.
    return TakeFrom(image, track, from,
                    [&](TrackSector place) { return !image.IsSystemSector(place) && usable(place); });
}

void ReleaseSector(DiskImage& image, TrackSector place)
{
    TrackBam bam(image, place.track);
    // A sector on an uncovered track is left alone.
    if (bam.Covered())
        bam.GiveBack(place.sector);
}

} // namespace torvane
