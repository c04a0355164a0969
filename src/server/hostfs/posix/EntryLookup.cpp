// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/EntryLookup.h"

#include "server/hostfs/DirectoryNames.h"
#include "server/hostfs/HostPath.h"
#include "server/hostfs/NameCase.h"
#include "server/hostfs/WindowsName.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace torvane {

namespace {

// Scans names only. Spellings that differ only in case sort by their bytes,
// so the first in directory order is the smallest.
int FindIgnoringCase(const std::string& directory, const std::string& component, std::string& found)
{
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr)
        return errno;
    found.clear();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (EqualNoCase(name, component) && (found.empty() || name < found))
            found = name;
    }
    ::closedir(dir);
    return found.empty() ? ENOENT : 0;
}

int FindByShortName(const std::string& directory, const std::string& component, std::string& found)
{
    std::vector<DirectoryName> names;
    if (const int error = FindDirectoryNames(directory, component, names))
        return error;
    for (const auto& entry : names) {
        if (!entry.ShortName.empty() && EqualNoCase(entry.ShortName, component)) {
            found = entry.Name;
            return 0;
        }
    }
    return ENOENT;
}

} // namespace

int FindEntry(const std::string& directory, const std::string& component, std::string& found)
{
    // "sub\victim.prg" on the host is no entry to Windows, and a name
    // given with such a character names nothing.
    if (HoldsRefusedCharacter(component))
        return ENOENT;
    struct stat st {};
    if (::lstat(ChildPath(directory, component).c_str(), &st) == 0) {
        found = component;
        return 0;
    }
    if (errno != ENOENT)
        return errno;
    const int error = FindIgnoringCase(directory, component, found);
    // Every alias holds a "~", so other names need not build the aliases.
    if (error == ENOENT && component.find('~') != std::string::npos)
        return FindByShortName(directory, component, found);
    return error;
}

} // namespace torvane
