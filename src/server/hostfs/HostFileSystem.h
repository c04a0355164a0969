#pragma once

#include "server/hostfs/DriveMap.h"
#include "server/hostfs/SearchRec.h"
#include "server/hostfs/WindowsName.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torvane {

// Turns the server's Windows-style names into host paths and behaves as the
// Windows file system the server relies on: "/" and "\" separate, a leading
// "X:" goes through the drive map, names match without regard to case
// (an exact match first), directory searches with wildcards and 8.3 aliases.
//
// Every name stays inside a drive: the served folder is the root of the
// default drive, in use until a mapped letter is chosen, and a mapped folder
// the root of its letter. A name starting with "\" or "/" starts at the
// current drive's root, others at its current folder, and ".." stops at the
// root, as "C:\.." is "C:\". Links placed inside a served tree are followed.
class HostFileSystem {
public:
    // `servedFolder` is made absolute now (see AbsoluteFolder).
    HostFileSystem(const std::string& servedFolder, DriveMap drives);

    // The host path of an existing entry; nullopt when any component is
    // missing, the drive is not mapped, or the name is empty or holds 0x00.
    std::optional<std::string> ResolveExisting(const std::string& name) const;
    // The host path under which to create `name`: every directory component
    // must exist; the last one is the existing entry's name when one matches
    // without regard to case, else the name as given. nullopt when it cannot
    // be created (missing directory, unmapped drive, empty last component,
    // a wildcard or "."/".." as the last component).
    std::optional<std::string> ResolveForCreate(const std::string& name) const;

    // 0 and `rec` filled with the first match, or a nonzero errno-style code
    // (ENOENT when nothing matched) with no search left open.
    int SearchFirst(SearchRec& rec, const std::string& pattern, uint32_t allowed) const;
    int SearchNext(SearchRec& rec) const;
    void SearchEnd(SearchRec& rec) const;

    // Makes an existing directory the current one, as Windows does: "X:"
    // alone goes to that drive's current folder (its root at first) and
    // "X:path" starts there; the drive becomes the current drive and keeps
    // the folder for later "X:" names. The process's own current directory
    // is left alone.
    bool ChangeDirectory(const std::string& name);
    // The host path of the current drive's current folder.
    std::string CurrentDirectory() const;

    // The changes a disk command makes, each refused as Windows refuses it.
    // Fails when the name exists already, in any case.
    bool MakeDirectory(const std::string& name);
    // Only an empty directory named by its own name (not "x\." or ".."),
    // and never a drive's root or a folder that is some drive's current one
    // or holds it.
    bool RemoveDirectory(const std::string& name);
    // Never a directory or a read-only file (judged by the mode, so root is
    // refused as well).
    bool DeleteFile(const std::string& name);
    // Never replaces: fails when the new name exists in any case. Moves
    // files and directories within one file system; across file systems a
    // file is copied and the original removed once the copy is complete,
    // while a directory fails. The old name is refused as RemoveDirectory
    // refuses it.
    bool Rename(const std::string& oldName, const std::string& newName);

private:
    // A resolved location: a drive (0 for the default one) and the entries
    // below its root, as stored on disk.
    struct Place {
        char drive = 0;
        std::vector<std::string> parts;
    };

    // The place of an existing entry (see ResolveExisting).
    bool ResolveEntry(const std::string& name, Place& place) const;
    // 0 and `place` at the name's first `steps` components, or an errno code.
    int Resolve(const WindowsName& name, size_t steps, Place& place) const;
    int StartOf(char drive, bool rooted, Place& place) const;
    int Enter(Place& place, const std::string& component) const;
    const std::string& RootOf(char drive) const;
    std::string HostPathOf(const Place& place) const;
    // The host path of the directory part of a search pattern.
    int SearchDirectory(const std::string& directoryPart, std::string& hostPath) const;
    // An existing entry that may be removed or moved away.
    std::optional<std::string> ResolveRemovable(const std::string& name) const;
    // The folder at `hostPath` is some drive's current folder or holds one.
    bool InUse(const std::string& hostPath) const;

    std::string served_;
    DriveMap drives_;
    char currentDrive_ = 0;
    std::map<char, std::vector<std::string>> driveDirectories_;
};

} // namespace torvane
