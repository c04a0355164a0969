#include "server/NamedChanges.h"

namespace torvane {

namespace {

std::string WithoutTrailingSeparators(std::string name)
{
    while (!name.empty() && (name.back() == '\\' || name.back() == '/'))
        name.pop_back();
    return name;
}

} // namespace

bool MakeFolderNamed(const HostFileSystem& files, const std::string& name)
{
    const auto [folder, last, error] = files.Locate(WithoutTrailingSeparators(name));
    return folder && folder->MakeFolder(last);
}

bool RenameNamed(const HostFileSystem& files, const std::string& oldName, const std::string& newName)
{
    const std::string oldTrimmed = WithoutTrailingSeparators(oldName);
    const bool mustBeFolder = oldTrimmed.size() != oldName.size();
    const auto from = files.Locate(oldTrimmed);
    const auto to = files.Locate(newName);
    SearchEntry entry;
    if (!from.folder || !to.folder || !from.folder->Lookup(from.name, entry))
        return false;
    if (mustBeFolder && (entry.Attr & faDirectory) == 0)
        return false;
    return from.folder->Rename(entry, *to.folder, to.name);
}

} // namespace torvane
