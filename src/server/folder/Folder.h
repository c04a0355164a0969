// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/StopCheck.h"
#include "server/folder/C64Name.h"
#include "server/folder/FileStreams.h"
#include "server/folder/FolderListing.h"
#include "server/folder/SearchRec.h"

#include <cstddef>
#include <memory>
#include <string>

namespace torvane {

// One folder the server works in. Names given here are single components,
// without a directory part, as the C64 sent them. A change acts on the entry that a search or a
// lookup found, never on a name rebuilt from it: rebuilt, a name may mean
// another entry. Each change is refused as the folder's own system refuses
// it; error codes are that system's.
class Folder {
public:
    virtual ~Folder() = default;

    // 0 and `rec` at the first entry that `pattern` ("*" and "?" allowed)
    // matches, in the folder's listing order, or a nonzero error code with
    // no search left open. Entries with an attribute outside `allowed`
    // (hidden, system, directory) are passed over.
    virtual int SearchFirst(SearchRec& rec, const C64Name& pattern, uint32_t allowed) const = 0;
    virtual int SearchNext(SearchRec& rec) const = 0;
    virtual void SearchEnd(SearchRec& rec) const = 0;
    // 0 and `entry` at the entry that `name` (no wildcards) names, as the
    // folder resolves a name given whole, or the error code.
    virtual int Lookup(const C64Name& name, SearchEntry& entry) const = 0;

    // Null, with the error code in `error`, when the entry cannot be
    // loaded. `stopRequested` is asked while a file does not answer.
    virtual std::unique_ptr<FileSource> OpenForLoad(const SearchEntry& entry, StopCheck stopRequested,
                                                    int& error) const = 0;
    // For a save under `name`, over the entry of that name if there is one;
    // null, with the error code in `error`, when it cannot be created.
    virtual std::unique_ptr<FileSink> CreateForSave(const C64Name& name, StopCheck stopRequested, int& error) = 0;
    // Removes a file, or an empty folder. 0 or the error code.
    virtual int Delete(const SearchEntry& entry) = 0;
    // Fails when the name exists already. 0 or the error code.
    virtual int MakeFolder(const C64Name& name) = 0;
    // Gives the entry the name `newName` in `into`, which may be this
    // folder; never replaces an existing entry. 0 or the error code.
    virtual int Rename(const SearchEntry& entry, Folder& into, const C64Name& newName) = 0;

    // What a listing shows of the folder, at most `maxEntries` entries.
    // 0 or the error code of a folder that cannot be read.
    virtual int List(size_t maxEntries, FolderListing& listing) const = 0;
};

} // namespace torvane
