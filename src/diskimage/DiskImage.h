// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/DiskFamily.h"
#include "diskimage/TrackSector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace torvane {

// A disk image held in memory: the whole host file, its sectors track by
// track and, where the image has them, an error byte for each sector after
// them, which nothing here changes.
class DiskImage {
public:
    static constexpr size_t SectorSize = 256;
    using Sector = std::span<uint8_t, SectorSize>;
    using ConstSector = std::span<const uint8_t, SectorSize>;

    // The image of `family` in `bytes`; nullopt when their size is none of
    // the family's, or the BAM does not hold together (a track with more
    // free sectors than it has).
    static std::optional<DiskImage> Open(const DiskFamily& family, std::vector<uint8_t> bytes);

    const DiskFamily& Family() const { return *family_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    uint8_t Tracks() const { return tracks_; }
    // 0 for a track the image does not have.
    uint8_t SectorsOn(uint8_t track) const;
    bool Holds(TrackSector place) const;
    size_t SectorCount() const { return trackStart_[tracks_]; }
    // The sector's number counted from 1/0 over the whole image.
    size_t IndexOf(TrackSector place) const { return trackStart_[place.track - 1] + place.sector; }
    // For a sector the image holds.
    ConstSector SectorAt(TrackSector place) const;
    Sector SectorAt(TrackSector place);
    bool IsSystemSector(TrackSector place) const;
    // The DOS version byte marks the disk as not to be written.
    bool IsWriteProtected() const;

private:
    DiskImage(const DiskFamily& family, uint8_t tracks, std::vector<uint8_t> bytes);
    size_t OffsetOf(TrackSector place) const { return IndexOf(place) * SectorSize; }

    const DiskFamily* family_;
    uint8_t tracks_;
    // The index of each track's first sector; the entry after the last
    // track is the number of sectors.
    std::array<uint16_t, 256> trackStart_{};
    std::vector<uint8_t> bytes_;
};

// The family whose extension ends `fileName`, in any case; null for none.
const DiskFamily* FamilyOfFileName(std::string_view fileName);
// The shape of an image of `family` that is `size` bytes long.
std::optional<ImageShape> ShapeOfSize(const DiskFamily& family, uint64_t size);
// The family of a file named and sized as an image of it; null for any
// other file. Whether it holds a valid image is known only once opened.
const DiskFamily* FamilyOfImageFile(std::string_view fileName, uint64_t size);
// The size of an image of that shape.
uint64_t ImageSizeOf(const DiskFamily& family, ImageShape shape);

} // namespace torvane
