// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/HostFolder.h"

#include "protocol/ListingFormat.h"
#include "protocol/Petscii.h"
#include "server/TransferFile.h"
#include "server/hostfs/EntryLookup.h"
#include "server/hostfs/FileMove.h"
#include "server/hostfs/HostCalls.h"
#include "server/hostfs/HostFileSystem.h"
#include "server/hostfs/HostPath.h"
#include "server/hostfs/HostSearch.h"
#include "server/hostfs/WindowsName.h"

namespace torvane {

namespace {

constexpr uint32_t EveryAttribute = faHidden | faSysFile | faVolumeId | faDirectory;

bool IsDots(const std::string& name)
{
    return name == "." || name == "..";
}

// A host path cannot hold a 0x00: such a name matches nothing.
bool IsUsable(const std::string& name)
{
    return !name.empty() && name.find('\0') == std::string::npos;
}

uint64_t BlocksOf(uint64_t size)
{
    return size / ListBlockSize + (size % ListBlockSize != 0 ? 1 : 0);
}

} // namespace

HostFolder::HostFolder(const HostFileSystem& drives, std::string hostPath) : drives_(drives), path_(std::move(hostPath))
{
}

int HostFolder::SearchFirst(SearchRec& rec, const C64Name& pattern, uint32_t allowed) const
{
    return HostSearchFirst(path_, rec, pattern.text, allowed);
}

int HostFolder::SearchNext(SearchRec& rec) const
{
    return HostSearchNext(path_, rec);
}

// The entry found last stays in `rec`, to be acted on.
void HostFolder::SearchEnd(SearchRec& rec) const
{
    rec.pending = {};
    rec.open = false;
}

int HostFolder::Lookup(const C64Name& name, SearchEntry& entry) const
{
    if (!IsUsable(name.text))
        return HostNotFound;
    entry = SearchEntry{};
    if (const int error = FindEntry(path_, name.text, entry.Name))
        return error;
    return DescribeHostEntry(path_, entry) ? 0 : HostNotFound;
}

std::unique_ptr<FileSource> HostFolder::OpenForLoad(const SearchEntry& entry, StopCheck stopRequested, int& error) const
{
    auto file = std::make_unique<TransferFile>(std::move(stopRequested));
    if (!file->OpenForLoad(ChildPath(path_, entry.Name))) {
        error = file->OpenError();
        return nullptr;
    }
    return file;
}

std::unique_ptr<FileSink> HostFolder::CreateForSave(const C64Name& name, StopCheck stopRequested, int& error)
{
    std::string path;
    if ((error = PathForCreate(name.text, path)) != 0)
        return nullptr;
    auto file = std::make_unique<TransferFile>(std::move(stopRequested));
    if (!file->Create(path)) {
        error = file->OpenError();
        return nullptr;
    }
    return file;
}

int HostFolder::Delete(const SearchEntry& entry)
{
    std::string path;
    if (const int error = RemovablePath(entry, path))
        return error;
    return (entry.Attr & faDirectory) != 0 ? RemoveHostDirectory(path) : DeleteHostFile(path);
}

int HostFolder::MakeFolder(const C64Name& name)
{
    // A name that matches an entry in any case names that entry, which
    // cannot be made again.
    std::string path;
    if (const int error = PathForCreate(name.text, path))
        return error;
    return MakeHostDirectory(path);
}

int HostFolder::Rename(const SearchEntry& entry, Folder& into, const C64Name& newName)
{
    const auto* target = dynamic_cast<const HostFolder*>(&into);
    if (target == nullptr)
        return HostBadName;
    std::string from;
    if (const int error = RemovablePath(entry, from))
        return error;
    // An existing entry's spelling comes back here, and the move refuses it.
    std::string to;
    if (const int error = target->PathForCreate(newName.text, to))
        return error;
    return MoveNoReplace(from, to);
}

// The search gives "." first, in a drive's root as well: the listing passes
// over it, and shows ".." and the rest in the search's order.
int HostFolder::List(size_t maxEntries, FolderListing& listing) const
{
    listing = FolderListing{};
    listing.title = HostListTitle();
    listing.totalText = HostListTotalText();
    SearchRec rec;
    if (const int error = SearchFirst(rec, "*.*", EveryAttribute))
        return error;
    while (listing.entries.size() < maxEntries && SearchNext(rec) == 0) {
        // From the full size, so that files of 2 GiB or more count right.
        const uint64_t blocks = BlocksOf(rec.FullSize);
        listing.totalNumber += blocks;
        // A longer name would not fit the line: its 8.3 alias does.
        const std::string& name = rec.Name.size() <= ListNameLimit ? rec.Name : rec.ShortName;
        const bool directory = (rec.Attr & faDirectory) != 0;
        listing.entries.push_back(
            {blocks, NameToPetscii(name), directory ? "DIR" : "PRG", (rec.Attr & faReadOnly) != 0});
    }
    SearchEnd(rec);
    return 0;
}

int HostFolder::PathForCreate(const std::string& name, std::string& path) const
{
    // Windows accepts no wildcard or other refused character in a name; a
    // file called "data*" could not be loaded by its own name.
    if (!IsUsable(name) || IsDots(name) || HoldsRefusedCharacter(name))
        return HostBadName;
    if (const int error = RequireDirectory(path_))
        return error;
    std::string stored;
    const int error = FindEntry(path_, name, stored);
    if (error == HostNotFound)
        stored = name;
    else if (error != 0)
        return error;
    path = ChildPath(path_, stored);
    return 0;
}

int HostFolder::RemovablePath(const SearchEntry& entry, std::string& path) const
{
    // A folder goes only by its own name: "sub\." found by a scratch of
    // "sub\*" must not take sub with it.
    if (!IsUsable(entry.Name) || IsDots(entry.Name))
        return HostBadName;
    path = ChildPath(path_, entry.Name);
    return drives_.InUse(path) ? HostInUse : 0;
}

} // namespace torvane
