// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/ImageChanges.h"

#include "diskimage/Bam.h"
#include "diskimage/SectorChain.h"

#include <algorithm>

namespace torvane {

namespace {

// Gives back the sectors of an entry's file, and of a REL file's side
// sectors, as far as their chains hold. A damaged chain may lead into the
// directory, whose sectors stay taken.
void FreeFileSectors(DiskImage& image, const DirectoryEntry& entry)
{
    const ChainWalk directory = WalkDirectory(image);
    const auto release = [&](TrackSector first) {
        for (const TrackSector sector : WalkChain(image, first).sectors)
            if (std::ranges::find(directory.sectors, sector) == directory.sectors.end())
                ReleaseSector(image, sector);
    };
    release(entry.start);
    if (entry.IsRelative())
        release(entry.sideSectors);
}

// Makes the slot of a save of `name` ready: the entry it goes over, its
// sectors given back, or a new slot.
std::optional<DirectorySlot> PrepareSave(DiskImage& image, std::string_view name)
{
    if (image.IsWriteProtected())
        return std::nullopt;
    if (const auto old = EntryToReplace(image, name)) {
        if (old->IsLocked())
            return std::nullopt;
        FreeFileSectors(image, *old);
        return old->slot;
    }
    return FreeSlot(image);
}

} // namespace

std::optional<DirectoryEntry> EntryToReplace(const DiskImage& image, std::string_view name)
{
    const StoredName stored = StoredNameOf(name);
    for (const DirectoryEntry& entry : ReadDirectory(image))
        if (!entry.IsFree() && entry.IsClosed() && entry.name == stored)
            return entry;
    return std::nullopt;
}

std::optional<uint32_t> RoomForSave(const DiskImage& image, std::string_view name)
{
    DiskImage trial = image;
    if (!PrepareSave(trial, name))
        return std::nullopt;
    return DataSectorsFree(trial, OutsideDirectory(trial));
}

SaveResult SaveFile(DiskImage& image, std::string_view name, std::span<const uint8_t> data)
{
    DiskImage changed = image;
    const auto slot = PrepareSave(changed, name);
    if (!slot)
        return SaveResult::Refused;
    const auto chain = WriteChain(changed, data, OutsideDirectory(changed));
    if (!chain)
        return SaveResult::DiskFull;
    WriteNewEntry(changed, *slot, chain->first, StoredNameOf(name), chain->blocks);
    image = std::move(changed);
    return SaveResult::Saved;
}

bool ScratchFile(DiskImage& image, const DirectoryEntry& entry)
{
    if (image.IsWriteProtected() || entry.IsFree() || entry.IsLocked())
        return false;
    FreeFileSectors(image, entry);
    SetEntryType(image, entry.slot, 0x00);
    return true;
}

bool RenameFile(DiskImage& image, const DirectoryEntry& entry, std::string_view newName)
{
    const StoredName stored = StoredNameOf(newName);
    if (image.IsWriteProtected() || entry.IsFree())
        return false;
    for (const DirectoryEntry& other : ReadDirectory(image))
        if (!other.IsFree() && other.name == stored)
            return false;
    SetEntryName(image, entry.slot, stored);
    return true;
}

} // namespace torvane
