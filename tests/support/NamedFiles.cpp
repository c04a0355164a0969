// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/NamedFiles.h"

#include "server/hostfs/HostFolder.h"
#include "server/hostfs/HostPath.h"

namespace torvane::test {

namespace {

// The cast gives the host folder's own calls, HostPath and PathForCreate, that the helpers below
// need.
const HostFolder* AsHostFolder(const std::unique_ptr<Folder>& folder)
{
    return dynamic_cast<const HostFolder*>(folder.get());
}

// Gives false without deleting when the entry's directory attribute does not match `folder`, so
// RemoveFolderNamed never removes a file and DeleteFileNamed never a folder; a directory part that
// leads nowhere, or a failed lookup, also gives false.
bool DeleteNamed(const HostFileSystem& files, const std::string& name, bool folder)
{
    const auto location = files.Locate(name);
    SearchEntry entry;
    if (!location.folder || location.folder->Lookup(location.name, entry) != 0)
        return false;
    return ((entry.Attr & faDirectory) != 0) == folder && location.folder->Delete(entry) == 0;
}

} // namespace

// Locate splits the pattern into the folder its directory part leads to and the remaining name;
// that folder is kept in folder_ so that Next and End go on with the same search.
int NamedSearch::First(SearchRec& rec, const std::string& pattern, uint32_t allowed)
{
    auto location = files_.Locate(pattern);
    folder_ = std::move(location.folder);
    // folder_ is left empty here, so a later Next returns -1 and End does nothing.
    if (!folder_)
        return location.error;
    return folder_->SearchFirst(rec, location.name, allowed);
}

int NamedSearch::Next(SearchRec& rec)
{
    return folder_ ? folder_->SearchNext(rec) : -1;
}

void NamedSearch::End(SearchRec& rec)
{
    if (folder_)
        folder_->SearchEnd(rec);
}

std::optional<std::string> ExistingPath(const HostFileSystem& files, const std::string& name)
{
    const auto location = files.Locate(name);
    SearchEntry entry;
    if (!location.folder || location.folder->Lookup(location.name, entry) != 0)
        return std::nullopt;
    // Joins the name as the lookup found it, not as the caller spelled it, onto the folder's host
    // path.
    return ChildPath(AsHostFolder(location.folder)->HostPath(), entry.Name);
}

std::optional<std::string> PathForCreate(const HostFileSystem& files, const std::string& name)
{
    const auto location = files.Locate(name);
    std::string path;
    if (!location.folder || AsHostFolder(location.folder)->PathForCreate(location.name.text, path) != 0)
        return std::nullopt;
    return path;
}

bool RemoveFolderNamed(const HostFileSystem& files, const std::string& name)
{
    return DeleteNamed(files, name, true);
}

bool DeleteFileNamed(const HostFileSystem& files, const std::string& name)
{
    return DeleteNamed(files, name, false);
}

} // namespace torvane::test
