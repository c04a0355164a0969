// SPDX-License-Identifier: GPL-3.0-or-later
// The disk image reader and its changes fed any image: the input's first
// byte picks a family and a size, the rest is sectors laid over a blank
// image, each as its track, its sector and its 256 bytes (those of a
// sector the image lacks are passed over). Reading the header, the BAM,
// the directory and every file's chain must neither crash, hang nor leak.
// A save, a scratch and a rename must keep the image's size, its error
// bytes and a BAM that holds together, a save must read back whole and
// fill no sector of the directory tracks, and the room a save is promised
// must be the room it finds.

#include "diskimage/Bam.h"
#include "diskimage/ImageChanges.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

using namespace torvane;

namespace {

constexpr size_t RecordSize = 2 + DiskImage::SectorSize;

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

struct Kind {
    const DiskFamily* family;
    ImageShape shape;
};

std::vector<Kind> EveryKind()
{
    std::vector<Kind> kinds;
    for (const DiskFamily* family : {&D64Family(), &D71Family(), &D81Family()})
        for (const ImageShape& shape : family->shapes)
            kinds.push_back({family, shape});
    return kinds;
}

std::optional<DiskImage> LaidOut(const Kind& kind, std::span<const uint8_t> records)
{
    std::vector<uint8_t> bytes(ImageSizeOf(*kind.family, kind.shape));
    // Error bytes that differ from sector to sector, to be kept.
    for (size_t i = ImageSizeOf(*kind.family, {kind.shape.tracks, false}); i < bytes.size(); ++i)
        bytes[i] = uint8_t(i % 7 + 1);
    auto blank = DiskImage::Open(*kind.family, std::move(bytes));
    for (; records.size() >= RecordSize; records = records.subspan(RecordSize)) {
        const TrackSector place{records[0], records[1]};
        if (blank->Holds(place))
            std::ranges::copy(records.subspan(2, DiskImage::SectorSize), blank->SectorAt(place).begin());
    }
    return DiskImage::Open(*kind.family, blank->Bytes());
}

void ReadEveryFile(const DiskImage& image)
{
    BlocksFree(image);
    Require(DataSectorsFree(image) <= image.SectorCount());
    for (const DirectoryEntry& entry : ReadDirectory(image)) {
        ShownName(entry.name);
        TypeName(entry.type);
        const ChainWalk chain = WalkChain(image, entry.start);
        Require(chain.sectors.size() <= image.SectorCount());
        if (chain.complete)
            Require(ChainData(image, chain).size() == ChainDataLength(image, chain));
    }
}

// What no change may alter.
void RequireKept(const DiskImage& before, const DiskImage& after)
{
    const size_t sectorBytes = before.SectorCount() * DiskImage::SectorSize;
    Require(after.Bytes().size() == before.Bytes().size());
    Require(std::ranges::equal(std::span(after.Bytes()).subspan(sectorBytes),
                               std::span(before.Bytes()).subspan(sectorBytes)));
    Require(BamHoldsTogether(after));
}

void Save(const DiskImage& image, std::span<const uint8_t> data)
{
    DiskImage changed = image;
    const auto room = RoomForSave(changed, "FUZZ");
    const SaveResult result = SaveFile(changed, "FUZZ", data);
    RequireKept(image, changed);
    Require(room.has_value() == (result != SaveResult::Refused));
    if (result != SaveResult::Saved) {
        Require(changed.Bytes() == image.Bytes());
        Require(result != SaveResult::DiskFull || *room < BlocksFor(data.size()));
        return;
    }
    Require(*room >= BlocksFor(data.size()));
    const auto entry = EntryToReplace(changed, "FUZZ");
    Require(entry.has_value());
    const ChainWalk chain = WalkChain(changed, entry->start);
    Require(chain.complete && std::ranges::equal(ChainData(changed, chain), data));
    for (const TrackSector sector : chain.sectors)
        Require(std::ranges::count(changed.Family().reservedTracks, sector.track) == 0);
    ReadEveryFile(changed);
}

void ScratchAndRename(const DiskImage& image)
{
    for (const DirectoryEntry& entry : ReadDirectory(image)) {
        if (entry.IsFree())
            continue;
        DiskImage changed = image;
        RenameFile(changed, entry, "RENAMED");
        RequireKept(image, changed);
        ScratchFile(changed, entry);
        RequireKept(image, changed);
        ReadEveryFile(changed);
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<Kind> kinds = EveryKind();
    if (size == 0)
        return 0;
    const auto input = std::span(data, size);
    const auto image = LaidOut(kinds[input[0] % kinds.size()], input.subspan(1));
    if (!image)
        return 0;
    ReadEveryFile(*image);
    // The input's tail is the file to save: its length varies with the input's.
    Save(*image, input.subspan(input.size() / 2));
    ScratchAndRename(*image);
    return 0;
}
