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

HostFolder::HostFolder(const HostFileSystem& drives, std::string hostPath) : drives_(drives), path_(std::move(hostPath)) {}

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

bool HostFolder::Lookup(const C64Name& name, SearchEntry& entry) const
{
    if (!IsUsable(name.text))
        return false;
    entry = SearchEntry{};
    return FindEntry(path_, name.text, entry.Name) == 0 && DescribeHostEntry(path_, entry);
}

std::unique_ptr<FileSource> HostFolder::OpenForLoad(const SearchEntry& entry, StopCheck stopRequested) const
{
    auto file = std::make_unique<TransferFile>(std::move(stopRequested));
    if (!file->OpenForLoad(ChildPath(path_, entry.Name)))
        return nullptr;
    return file;
}

std::unique_ptr<FileSink> HostFolder::CreateForSave(const C64Name& name, StopCheck stopRequested)
{
    const auto path = PathForCreate(name.text);
    if (!path)
        return nullptr;
    auto file = std::make_unique<TransferFile>(std::move(stopRequested));
    if (!file->Create(*path))
        return nullptr;
    return file;
}

bool HostFolder::Delete(const SearchEntry& entry)
{
    const auto path = RemovablePath(entry);
    if (!path)
        return false;
    return (entry.Attr & faDirectory) != 0 ? RemoveHostDirectory(*path) : DeleteHostFile(*path);
}

bool HostFolder::MakeFolder(const C64Name& name)
{
    // A name that matches an entry in any case names that entry, which
    // cannot be made again.
    const auto path = PathForCreate(name.text);
    return path && MakeHostDirectory(*path);
}

bool HostFolder::Rename(const SearchEntry& entry, Folder& into, const C64Name& newName)
{
    const auto* target = dynamic_cast<const HostFolder*>(&into);
    if (target == nullptr)
        return false;
    const auto from = RemovablePath(entry);
    if (!from)
        return false;
    // An existing entry's spelling comes back here, and the move refuses it.
    const auto to = target->PathForCreate(newName.text);
    return to && MoveNoReplace(*from, *to) == 0;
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
        listing.entries.push_back({blocks, NameToPetscii(name), directory ? "DIR" : "PRG", (rec.Attr & faReadOnly) != 0});
    }
    SearchEnd(rec);
    return 0;
}

std::optional<std::string> HostFolder::PathForCreate(const std::string& name) const
{
    // Windows accepts no wildcard or other refused character in a name; a
    // file called "data*" could not be loaded by its own name.
    if (!IsUsable(name) || IsDots(name) || HoldsRefusedCharacter(name))
        return std::nullopt;
    if (RequireDirectory(path_) != 0)
        return std::nullopt;
    std::string stored;
    const int error = FindEntry(path_, name, stored);
    if (error == HostNotFound)
        stored = name;
    else if (error != 0)
        return std::nullopt;
    return ChildPath(path_, stored);
}

std::optional<std::string> HostFolder::RemovablePath(const SearchEntry& entry) const
{
    // A folder goes only by its own name: "sub\." found by a scratch of
    // "sub\*" must not take sub with it.
    if (!IsUsable(entry.Name) || IsDots(entry.Name))
        return std::nullopt;
    std::string path = ChildPath(path_, entry.Name);
    if (drives_.InUse(path))
        return std::nullopt;
    return path;
}

} // namespace torvane
