// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/Directory.h"
#include "diskimage/DiskImage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace torvane {

// The changes the C64 makes to an image, each made whole or not at all:
// the image is changed only when one succeeds. None is made to a
// write-protected disk. Names are cut to 16 bytes, as a drive cuts them.

// The entry a save of `name` goes over: the first closed one stored under
// exactly that name.
std::optional<DirectoryEntry> EntryToReplace(const DiskImage& image, std::string_view name);

// The blocks a save of `name` may fill: the sectors free for data and
// those of the entry it goes over. nullopt when the save is refused: the
// disk is write protected, the entry it goes over is locked, or there is
// neither a free slot nor room for the directory to grow.
std::optional<uint32_t> RoomForSave(const DiskImage& image, std::string_view name);

enum class SaveResult { Saved, Refused, DiskFull };
// Stores `data` as a closed PRG file named `name`, over the entry of that
// name if there is one, whose sectors are free for it.
SaveResult SaveFile(DiskImage& image, std::string_view name, std::span<const uint8_t> data);

// Frees the entry's sectors and its slot; false for a locked entry.
bool ScratchFile(DiskImage& image, const DirectoryEntry& entry);
// False when an entry of that name exists already.
bool RenameFile(DiskImage& image, const DirectoryEntry& entry, std::string_view newName);

} // namespace torvane
