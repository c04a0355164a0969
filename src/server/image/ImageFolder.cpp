// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/image/ImageFolder.h"

#include "diskimage/Bam.h"
#include "diskimage/ImageChanges.h"
#include "protocol/ListingFormat.h"
#include "protocol/Petscii.h"
#include "server/FileError.h"
#include "server/hostfs/HostCalls.h"
#include "server/image/ImageFile.h"
#include "server/image/ImageSave.h"
#include "server/image/LoadedFile.h"

#include <algorithm>

namespace torvane {

namespace {

// The name as the log shows it.
std::string HostTextOf(const DirectoryEntry& entry)
{
    // EntryOf compares this text with the Name a search reported, so both must be made from the
    // entry the same way.
    return PetsciiToName(ShownName(entry.name));
}

// What a save or a rename may name, as on the host: no wildcard, and no
// 0x00, which would end the name's line in a listing.
bool IsStorableName(const std::string& name)
{
    // The length 3 is needed because a plain literal would end at the 0x00, and the 0x00 would
    // then not be searched for. An empty name is refused as well.
    return !name.empty() && name.find_first_of(std::string("*?\0", 3)) == std::string::npos;
}

// Searches, lookups and EntryOf skip free slots and entries never closed, though List still shows
// the unclosed ones.
bool IsFound(const DirectoryEntry& entry)
{
    return !entry.IsFree() && entry.IsClosed();
}

} // namespace

// ReadImageFile is given path_, not hostPath, because hostPath has already been moved. path_ is
// declared before image_, so it is set first.
ImageFolder::ImageFolder(std::string hostPath, const DiskFamily& family)
    : path_(std::move(hostPath)), family_(family), image_(ReadImageFile(path_, family))
{
}

int ImageFolder::OpenError() const
{
    return image_ ? 0 : HostNotFound;
}

int ImageFolder::SearchFirst(SearchRec& rec, const C64Name& pattern, uint32_t) const
{
    // The record is emptied first, so a failed search leaves no entries behind.
    rec = SearchRec{};
    if (!image_ || pattern.petscii.empty())
        return HostNotFound;
    const auto entries = ReadDirectory(*image_);
    for (size_t slot = 0; slot < entries.size(); ++slot) {
        const DirectoryEntry& entry = entries[slot];
        if (!IsFound(entry) || !MatchesCbmName(pattern.petscii, ShownName(entry.name)))
            continue;
        SearchEntry& found = rec.pending.emplace_back();
        found.Name = HostTextOf(entry);
        // FullSize is the byte length of the file's sector chain. Size is the same number cut to
        // 32 bits.
        found.FullSize = ChainDataLength(*image_, WalkChain(*image_, entry.start));
        found.Size = int32_t(found.FullSize);
        found.Attr = faArchive | (entry.IsLocked() ? uint32_t(faReadOnly) : 0u);
        // Slot lets EntryOf find the entry again and check that it is still the same one.
        found.Slot = slot;
    }
    // SearchNext takes from the back, so reversing gives directory order. For example, matches in
    // slots 2, 5 and 7 become [7, 5, 2], and slot 2 comes out first.
    std::ranges::reverse(rec.pending);
    rec.open = true;
    // The first match is handed out through SearchNext. When nothing matched, rec is cleared
    // again.
    const int result = SearchNext(rec);
    if (result != 0)
        rec = SearchRec{};
    return result;
}

int ImageFolder::SearchNext(SearchRec& rec) const
{
    if (!rec.open || rec.pending.empty())
        return HostNotFound;
    // Only the SearchEntry part of rec is overwritten, so pending and open stay as they were.
    static_cast<SearchEntry&>(rec) = std::move(rec.pending.back());
    rec.pending.pop_back();
    return 0;
}

// The entry found last stays in `rec`, to be acted on.
void ImageFolder::SearchEnd(SearchRec& rec) const
{
    // After this, SearchNext fails on the record, but the last entry it reported stays readable.
    rec.pending = {};
    rec.open = false;
}

int ImageFolder::Lookup(const C64Name& name, SearchEntry& entry) const
{
    SearchRec rec;
    // A name given whole: its wildcards match only themselves.
    if (!IsStorableName(name.petscii) || SearchFirst(rec, name, 0) != 0)
        return HostNotFound;
    // This copies only the SearchEntry part: the first match in directory order.
    entry = rec;
    return 0;
}

// A chain that breaks is a file that cannot be found.
std::unique_ptr<FileSource> ImageFolder::OpenForLoad(const SearchEntry& entry, StopCheck, int& error) const
{
    const auto found = EntryOf(entry);
    const ChainWalk chain = found ? WalkChain(*image_, found->start) : ChainWalk{};
    // A missing entry or a chain that does not end properly is reported as not found.
    if (!chain.complete) {
        error = HostNotFound;
        return nullptr;
    }
    return std::make_unique<LoadedFile>(ChainData(*image_, chain));
}

std::unique_ptr<FileSink> ImageFolder::CreateForSave(const C64Name& name, StopCheck, int& error)
{
    if (!image_ || !IsStorableName(name.petscii)) {
        // Without an image the result is HostNotFound whatever the name is. With an image, the
        // name is what was refused.
        error = image_ ? HostBadName : HostNotFound;
        return nullptr;
    }
    // The room is the number of blocks the save may fill; ImageSave refuses any write beyond it.
    const auto room = RoomForSave(*image_, name.petscii);
    if (!room) {
        error = SaveRefusal(name.petscii);
        return nullptr;
    }
    // The replacement is begun before any data arrives, so an image that cannot be replaced is
    // refused at once. BeginImageReplacement sets error.
    auto replacement = BeginImageReplacement(path_, error);
    if (!replacement)
        return nullptr;
    // The image held here is not passed on; ImageSave reads the file again at Close.
    return std::make_unique<ImageSave>(path_, family_, name.petscii, *room, std::move(replacement));
}

int ImageFolder::Delete(const SearchEntry& entry)
{
    const auto found = EntryOf(entry);
    if (!found)
        return HostNotFound;
    // Changes go to a copy, so image_ keeps the image as it was read.
    DiskImage changed = *image_;
    if (!ScratchFile(changed, *found))
        return HostAccessDenied;
    return ReplaceImageFile(path_, changed);
}

int ImageFolder::MakeFolder(const C64Name&)
{
    return HostAccessDenied;
}

int ImageFolder::Rename(const SearchEntry& entry, Folder& into, const C64Name& newName)
{
    const auto* target = dynamic_cast<const ImageFolder*>(&into);
    // Another folder, even another image, refuses the rename as a bad name. Paths are compared as
    // strings.
    if (target == nullptr || target->path_ != path_ || !IsStorableName(newName.petscii))
        return HostBadName;
    const auto found = EntryOf(entry);
    if (!found)
        return HostNotFound;
    if (image_->IsWriteProtected())
        return HostAccessDenied;
    DiskImage changed = *image_;
    // The copy is not written when RenameFile refuses the new name.
    if (!RenameFile(changed, *found, newName.petscii))
        return HostExists;
    return ReplaceImageFile(path_, changed);
}

int ImageFolder::List(size_t maxEntries, FolderListing& listing) const
{
    listing = FolderListing{};
    if (!image_)
        return HostNotFound;
    // The title fields are read at the family's offsets in its header sector.
    const auto header = image_->SectorAt(family_.header);
    const auto field = [&](uint8_t at, size_t length) {
        return std::string(header.begin() + at, header.begin() + at + length);
    };
    listing.title =
        ImageListTitle(field(family_.nameAt, CbmNameLength), field(family_.idAt, 2), field(family_.dosTypeAt, 2));
    for (const DirectoryEntry& entry : ReadDirectory(*image_)) {
        if (entry.IsFree())
            continue;
        // The count is checked before each entry is added, so maxEntries 0 gives a listing with no
        // entries but with its title and total.
        if (listing.entries.size() == maxEntries)
            break;
        // Unclosed entries are shown here with the open flag, though searches never report them.
        listing.entries.push_back({entry.blocks, ShownName(entry.name), std::string(TypeName(entry.type)),
                                   entry.IsLocked(), !entry.IsClosed()});
    }
    listing.totalNumber = BlocksFree(*image_);
    listing.totalText = ImageListTotalText();
    return 0;
}

int ImageFolder::SaveRefusal(const std::string& name) const
{
    const auto old = EntryToReplace(*image_, name);
    // A write-protected disk, or a locked file that the save would replace, is a refusal. Anything
    // else is reported as a full disk.
    if (image_->IsWriteProtected() || (old && old->IsLocked()))
        return HostAccessDenied;
    return FileError::DiskFull().Code();
}

std::optional<DirectoryEntry> ImageFolder::EntryOf(const SearchEntry& entry) const
{
    if (!image_)
        return std::nullopt;
    const auto entries = ReadDirectory(*image_);
    // The slot must still be in range, in use and closed, and must still carry the same name. This
    // way a directory that has changed since the search is not acted on.
    if (entry.Slot >= entries.size() || !IsFound(entries[entry.Slot]) || HostTextOf(entries[entry.Slot]) != entry.Name)
        return std::nullopt;
    return entries[entry.Slot];
}

} // namespace torvane
