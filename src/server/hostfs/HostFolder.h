// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/folder/Folder.h"

#include <string>

namespace torvane {

class HostFileSystem;

// A folder of the host's file system, behaving as a Windows folder does:
// names, as host text, match without regard to case (an exact match first) and by their
// 8.3 aliases, an existing name is never replaced by a new entry, and a
// read-only file is neither replaced nor deleted.
class HostFolder final : public Folder {
public:
    // `drives` says which folders some drive stands in; they are never
    // removed or moved.
    HostFolder(const HostFileSystem& drives, std::string hostPath);

    const std::string& HostPath() const { return path_; }

    int SearchFirst(SearchRec& rec, const C64Name& pattern, uint32_t allowed) const override;
    int SearchNext(SearchRec& rec) const override;
    void SearchEnd(SearchRec& rec) const override;
    int Lookup(const C64Name& name, SearchEntry& entry) const override;

    std::unique_ptr<FileSource> OpenForLoad(const SearchEntry& entry, StopCheck stopRequested,
                                            int& error) const override;
    std::unique_ptr<FileSink> CreateForSave(const C64Name& name, StopCheck stopRequested, int& error) override;
    int Delete(const SearchEntry& entry) override;
    int MakeFolder(const C64Name& name) override;
    int Rename(const SearchEntry& entry, Folder& into, const C64Name& newName) override;

    int List(size_t maxEntries, FolderListing& listing) const override;

    // 0 and `path` at the host path under which to create `name`: the
    // existing entry's when one matches without regard to case, else the
    // name as given. An error code for a name Windows would not create.
    int PathForCreate(const std::string& name, std::string& path) const;

private:
    // 0 and `path` at the host path of an entry that may be removed or
    // moved away: never "." or "..", nor a folder some drive stands in.
    int RemovablePath(const SearchEntry& entry, std::string& path) const;

    const HostFileSystem& drives_;
    std::string path_;
};

} // namespace torvane
