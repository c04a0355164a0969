// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/hostfs/HostFileSystem.h"

#include <memory>
#include <optional>
#include <string>

namespace torvane::test {

// The host layer driven by whole names ("games/pac*"), as the server drives
// it: the folder that the directory part leads to, then the entry that a
// search or lookup finds there.

class NamedSearch {
public:
    explicit NamedSearch(const HostFileSystem& files) : files_(files) {}
    // The directory part's error code, or the folder search's result.
    int First(SearchRec& rec, const std::string& pattern, uint32_t allowed);
    int Next(SearchRec& rec);
    void End(SearchRec& rec);

private:
    const HostFileSystem& files_;
    std::unique_ptr<Folder> folder_;
};

// The host path of the entry `name` names; nullopt when there is none.
std::optional<std::string> ExistingPath(const HostFileSystem& files, const std::string& name);
// The host path a new entry `name` would take; nullopt when it could not be made.
std::optional<std::string> PathForCreate(const HostFileSystem& files, const std::string& name);
// Deletes the entry `name` names when it is a folder, or when it is a file.
bool RemoveFolderNamed(const HostFileSystem& files, const std::string& name);
bool DeleteFileNamed(const HostFileSystem& files, const std::string& name);

} // namespace torvane::test
