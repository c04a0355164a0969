#include "server/NamedChanges.h"

#include "server/hostfs/HostCalls.h"

namespace torvane {

namespace {

std::string WithoutTrailingSeparators(std::string name)
{
    while (!name.empty() && (name.back() == '\\' || name.back() == '/'))
        name.pop_back();
    return name;
}

} // namespace

int MakeFolderNamed(const HostFileSystem& files, const std::string& name)
{
    const auto [folder, last, error] = files.Locate(WithoutTrailingSeparators(name));
    return folder ? folder->MakeFolder(last) : error;
}

int RenameNamed(const HostFileSystem& files, const std::string& oldName, const std::string& newName)
{
    const std::string oldTrimmed = WithoutTrailingSeparators(oldName);
    const bool mustBeFolder = oldTrimmed.size() != oldName.size();
    const auto from = files.Locate(oldTrimmed);
    if (!from.folder)
        return from.error;
    const auto to = files.Locate(newName);
    if (!to.folder)
        return to.error;
    SearchEntry entry;
    if (const int error = from.folder->Lookup(from.name, entry))
        return error;
    if (mustBeFolder && (entry.Attr & faDirectory) == 0)
        return HostNotADirectory;
    return from.folder->Rename(entry, *to.folder, to.name);
}

} // namespace torvane
