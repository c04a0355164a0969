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
class HostFileSystem {
public:
    explicit HostFileSystem(DriveMap drives);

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

    // Makes an existing directory the process's current one, as Windows
    // does: "X:" alone goes to that drive's current directory (its root at
    // first) and "X:path" starts there; the drive becomes the current drive
    // and keeps the directory for later "X:" names. Names without a drive
    // start at the current drive's directory, or "\path" at its root; before
    // any drive is chosen, at the process's current directory and the host's
    // root. Other names resolve the same way.
    bool ChangeDirectory(const std::string& name);

private:
    // A resolved location: a root (a drive's folder, "/" for the host's
    // root, "" for the process's current directory) and the entries below
    // it, as stored on disk. ".." cannot climb above a drive's root.
    struct Place {
        char drive = 0;
        std::string root;
        std::vector<std::string> parts;
    };

    // 0 and `place` at the name's first `steps` components, or an errno code.
    int Resolve(const WindowsName& name, size_t steps, Place& place) const;
    int StartOf(char drive, bool rooted, Place& place) const;
    static int Enter(Place& place, const std::string& component);
    static std::string HostPathOf(const Place& place);
    // The host path of the directory part of a search pattern.
    int SearchDirectory(const std::string& directoryPart, std::string& hostPath) const;

    DriveMap drives_;
    char currentDrive_ = 0; // 0 until a drive is changed to
    std::map<char, std::vector<std::string>> driveDirectories_;
};

} // namespace torvane
