// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/DiskImage.h"

#include "diskimage/Bam.h"

#include <algorithm>

namespace torvane {

namespace {

size_t SectorsOf(const DiskFamily& family, uint8_t tracks)
{
    size_t sectors = 0;
    // Tracks count from 1. A 35-track D64 has 17 × 21 + 7 × 19 + 6 × 18 + 5 × 17 = 683 sectors.
    for (unsigned track = 1; track <= tracks; ++track)
        sectors += family.sectorsOn(uint8_t(track));
    return sectors;
}

char LowerCase(char c)
{
    // Only ASCII letters are changed; the extensions it is compared with are lower case.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

DiskImage::DiskImage(const DiskFamily& family, uint8_t tracks, std::vector<uint8_t> bytes)
    : family_(&family), tracks_(tracks), bytes_(std::move(bytes))
{
    // trackStart_[0] stays 0, and each later entry adds one track's sectors. On a D64,
    // trackStart_[17] is 357, so sector 18/0 has index 357 and byte offset 91392.
    for (unsigned track = 1; track <= tracks_; ++track)
        trackStart_[track] = uint16_t(trackStart_[track - 1] + family.sectorsOn(uint8_t(track)));
}

std::optional<DiskImage> DiskImage::Open(const DiskFamily& family, std::vector<uint8_t> bytes)
{
    const auto shape = ShapeOfSize(family, bytes.size());
    if (!shape)
        return std::nullopt;
    DiskImage image(family, shape->tracks, std::move(bytes));
    // The image is built first because the BAM check reads its sectors through it.
    if (!BamHoldsTogether(image))
        return std::nullopt;
    return image;
}

uint8_t DiskImage::SectorsOn(uint8_t track) const
{
    // Track 0, and any track past the image's last, gives 0, so Holds is false there.
    return track >= 1 && track <= tracks_ ? family_->sectorsOn(track) : 0;
}

bool DiskImage::Holds(TrackSector place) const
{
    return place.sector < SectorsOn(place.track);
}

DiskImage::ConstSector DiskImage::SectorAt(TrackSector place) const
{
    return ConstSector(bytes_.data() + OffsetOf(place), SectorSize);
}

DiskImage::Sector DiskImage::SectorAt(TrackSector place)
{
    return Sector(bytes_.data() + OffsetOf(place), SectorSize);
}

bool DiskImage::IsSystemSector(TrackSector place) const
{
    return std::ranges::find(family_->systemSectors, place) != family_->systemSectors.end();
}

bool DiskImage::IsWriteProtected() const
{
    const uint8_t version = SectorAt(family_->header)[family_->dosVersionAt];
    // A version byte of 0x00 still leaves the disk writable.
    return version != family_->dosVersion && version != 0x00;
}

const DiskFamily* FamilyOfFileName(std::string_view fileName)
{
    for (const DiskFamily* family : {&D64Family(), &D71Family(), &D81Family()}) {
        const std::string_view extension = family->extension;
        // The name must be longer than the extension, so a bare ".d64" matches nothing. Only the
        // file name's characters are lowered.
        if (fileName.size() > extension.size() &&
            std::ranges::equal(fileName.substr(fileName.size() - extension.size()), extension,
                               [](char a, char b) { return LowerCase(a) == b; }))
            return family;
    }
    return nullptr;
}

std::optional<ImageShape> ShapeOfSize(const DiskFamily& family, uint64_t size)
{
    for (const ImageShape& shape : family.shapes)
        if (size == ImageSizeOf(family, shape))
            return shape;
    return std::nullopt;
}

const DiskFamily* FamilyOfImageFile(std::string_view fileName, uint64_t size)
{
    const DiskFamily* family = FamilyOfFileName(fileName);
    return family && ShapeOfSize(*family, size) ? family : nullptr;
}

uint64_t ImageSizeOf(const DiskFamily& family, ImageShape shape)
{
    const size_t sectors = SectorsOf(family, shape.tracks);
    // One error byte per sector: a 35-track D64 is 683 × 256 = 174848 bytes, or 175531 with error
    // bytes.
    return sectors * DiskImage::SectorSize + (shape.errorBytes ? sectors : 0);
}

} // namespace torvane
