#pragma once

#include "server/hostfs/DriveMap.h"
#include "server/hostfs/SearchRec.h"

#include <optional>
#include <string>

namespace torvane {

// Turns the server's Windows-style names into host paths and behaves as the
// Windows file system the server relies on: "/" and "\" separate, a leading
// "X:" goes through the drive map, names match without regard to case
// (an exact match first), directory searches with wildcards and 8.3 aliases.
class HostFileSystem {
public:
    explicit HostFileSystem(DriveMap drives);

    // The host path of an existing entry; nullopt when any component is
    // missing, the drive is not mapped, or the name is empty.
    std::optional<std::string> ResolveExisting(const std::string& name) const;
    // The host path under which to create `name`: every directory component
    // must exist; the last one is the existing entry's name when one matches
    // without regard to case, else the name as given. nullopt when it cannot
    // be created (missing directory, unmapped drive, empty last component).
    std::optional<std::string> ResolveForCreate(const std::string& name) const;

    // 0 and `rec` filled with the first match, or a nonzero errno-style code
    // (ENOENT when nothing matched) with no search left open.
    int SearchFirst(SearchRec& rec, const std::string& pattern, uint32_t allowed) const;
    int SearchNext(SearchRec& rec) const;
    void SearchEnd(SearchRec& rec) const;

private:
    DriveMap drives_;
};

} // namespace torvane
