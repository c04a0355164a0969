// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/Directory.h"

#include "diskimage/Bam.h"

#include <algorithm>
#include <array>

namespace torvane {

namespace {

constexpr uint8_t SlotsPerSector = 8;
constexpr size_t SlotSize = 32;
// Offsets in a slot; bytes 0-1 of a sector's first slot link the directory.
constexpr size_t TypeAt = 2;
constexpr size_t StartAt = 3;
constexpr size_t NameAt = 5;
constexpr size_t SideSectorsAt = 21;
constexpr size_t BlocksAt = 30;
// The end of a directory chain, as the drives write it.
constexpr std::array<uint8_t, 2> LastLink{0x00, 0xFF};

// A slot's bytes in a DiskImage or a const DiskImage.
template <typename Image>
auto SlotBytes(Image& image, DirectorySlot slot)
{
    // The slot's offset is index × 32, so slot 3 starts at byte 96 of its sector.
    return image.SectorAt(slot.sector).subspan(size_t(slot.index) * SlotSize).template first<SlotSize>();
}

// The directory's last sector links to a new one on the directory track.
std::optional<DirectorySlot> GrowDirectory(DiskImage& image)
{
    // An incomplete chain gets no new sector, because growing needs the true last sector to link
    // from.
    const ChainWalk directory = WalkDirectory(image);
    if (!directory.complete)
        return std::nullopt;
    const TrackSector last = directory.sectors.back();
    // The filter keeps the directory's own sectors from being taken, even where the BAM shows them
    // free.
    const auto added = AllocateDirectorySector(image, last, OutsideDirectory(image));
    if (!added)
        return std::nullopt;
    const auto sector = image.SectorAt(*added);
    // Zeroed so that all eight slots read as free (type 0), then given the end link so the chain
    // stops here.
    std::ranges::fill(sector, uint8_t(0));
    std::ranges::copy(LastLink, sector.begin());
    // The old last sector links to the new one only after the new one has been taken and made
    // ready.
    image.SectorAt(last)[0] = added->track;
    image.SectorAt(last)[1] = added->sector;
    return DirectorySlot{*added, 0};
}

} // namespace

std::string_view TypeName(uint8_t type)
{
    static constexpr std::array<std::string_view, 5> Names{"DEL", "SEQ", "PRG", "USR", "REL"};
    const uint8_t kind = type & 0x07;
    return kind < Names.size() ? Names[kind] : "???";
}

ChainWalk WalkDirectory(const DiskImage& image)
{
    return WalkChain(image, image.Family().firstDirectory);
}

SectorFilter OutsideDirectory(const DiskImage& image)
{
    // The lambda keeps its own copy of the directory's sectors as they are now, so a later growth
    // of the directory does not change what it allows.
    return [directory = WalkDirectory(image).sectors](TrackSector place) {
        return std::ranges::find(directory, place) == directory.end();
    };
}

std::vector<DirectoryEntry> ReadDirectory(const DiskImage& image)
{
    std::vector<DirectoryEntry> entries;
    // All eight slots of every sector are read, free ones too, so entries keep directory order and
    // each one keeps its slot.
    for (const TrackSector sector : WalkDirectory(image).sectors)
        for (uint8_t index = 0; index < SlotsPerSector; ++index)
            entries.push_back(ReadEntry(image, {sector, index}));
    return entries;
}

DirectoryEntry ReadEntry(const DiskImage& image, DirectorySlot slot)
{
    const auto bytes = SlotBytes(image, slot);
    DirectoryEntry entry;
    entry.slot = slot;
    entry.type = bytes[TypeAt];
    entry.start = {bytes[StartAt], bytes[StartAt + 1]};
    std::ranges::copy(bytes.subspan<NameAt, CbmNameLength>(), entry.name.begin());
    entry.sideSectors = {bytes[SideSectorsAt], bytes[SideSectorsAt + 1]};
    // Little-endian: bytes 0x2C, 0x01 give 300 blocks.
    entry.blocks = uint16_t(bytes[BlocksAt] | bytes[BlocksAt + 1] << 8);
    return entry;
}

std::optional<DirectorySlot> FreeSlot(DiskImage& image)
{
    // The first free slot in directory order wins; the directory grows only when no slot is free.
    for (const DirectoryEntry& entry : ReadDirectory(image))
        if (entry.IsFree())
            return entry.slot;
    return GrowDirectory(image);
}

void WriteNewEntry(DiskImage& image, DirectorySlot slot, TrackSector start, const StoredName& name, uint16_t blocks)
{
    const auto bytes = SlotBytes(image, slot);
    // Clearing starts at the type byte, so bytes 0-1, which in a sector's first slot link the
    // directory, stay as they are.
    std::fill(bytes.begin() + TypeAt, bytes.end(), uint8_t(0));
    bytes[TypeAt] = ClosedProgramType;
    bytes[StartAt] = start.track;
    bytes[StartAt + 1] = start.sector;
    std::ranges::copy(name, bytes.begin() + NameAt);
    bytes[BlocksAt] = uint8_t(blocks & 0xFF);
    bytes[BlocksAt + 1] = uint8_t(blocks >> 8);
}

void SetEntryType(DiskImage& image, DirectorySlot slot, uint8_t type)
{
    SlotBytes(image, slot)[TypeAt] = type;
}

void SetEntryName(DiskImage& image, DirectorySlot slot, const StoredName& name)
{
    std::ranges::copy(name, SlotBytes(image, slot).begin() + NameAt);
}

} // namespace torvane
