// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/NamedChanges.h"

#include "server/hostfs/HostCalls.h"

namespace torvane {

namespace {

// Drops trailing "\" and "/", so "new\" is "new"; a name of separators only becomes empty.
C64Name WithoutTrailingSeparators(const C64Name& name)
{
    size_t length = name.text.size();
    while (length > 0 && (name.text[length - 1] == '\\' || name.text[length - 1] == '/'))
        --length;
    return name.Part(0, length);
}

} // namespace

int MakeFolderNamed(const HostFileSystem& files, const C64Name& name)
{
    // A directory part that leads to no folder returns Locate's error; nothing is made.
    const auto [folder, last, error] = files.Locate(WithoutTrailingSeparators(name));
    return folder ? folder->MakeFolder(last) : error;
}

int RenameNamed(const HostFileSystem& files, const C64Name& oldName, const C64Name& newName)
{
    const C64Name oldTrimmed = WithoutTrailingSeparators(oldName);
    // Separators were dropped, so the old name was written as a folder, as in "sub\".
    const bool mustBeFolder = oldTrimmed.text.size() != oldName.text.size();
    const auto from = files.Locate(oldTrimmed);
    if (!from.folder)
        return from.error;
    // The new name keeps any trailing separator; only the old one is trimmed.
    const auto to = files.Locate(newName);
    if (!to.folder)
        return to.error;
    SearchEntry entry;
    // Looked up first, so the folder requirement can be checked against its attributes.
    if (const int error = from.folder->Lookup(from.name, entry))
        return error;
    if (mustBeFolder && (entry.Attr & faDirectory) == 0)
        return HostNotADirectory;
    return from.folder->Rename(entry, *to.folder, to.name);
}

} // namespace torvane
