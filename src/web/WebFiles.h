// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ServerStack.h"
#include "server/folder/FileStreams.h"
#include "server/folder/SearchRec.h"
#include "server/hostfs/HostFileSystem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace torvane {

// How a change from the page came out: an HTTP status and, when refused,
// why, in words the page shows.
struct WebOutcome {
    int status = 200;
    std::string reason;
    bool Ok() const { return status == 200; }
};

// The served folder and the mapped drives as the page works on them: through
// the server's own layer, in an instance of its own (the server's keeps the
// C64's current folders), so that the same roots and rules hold as on the
// cable. A folder is named as that layer takes it (see WebNames.h). Every
// call may come from any of the page's threads at once.
class WebFiles {
public:
    struct Entry {
        std::string name;
        bool folder = false;
        uint64_t size = 0;
        int64_t modified = 0;
        bool readOnly = false;
        // "D64", "D71" or "D81" for a disk image the C64 can enter; empty
        // for any other entry.
        std::string image;
    };
    struct Listing {
        // The folder is a disk image: the page reads it and changes
        // nothing in it.
        bool image = false;
        std::vector<Entry> entries;
    };
    // A file the page uploads: written under a hidden name of its own in
    // the folder, and given its name only once complete. Dropped before
    // Finish, it leaves nothing behind.
    class Upload {
    public:
        ~Upload();
        Upload(const Upload&) = delete;
        Upload& operator=(const Upload&) = delete;
        // False when the bytes cannot be stored (`Finish` then says why).
        bool Write(std::span<const char> bytes);
        // The upload is complete: it takes its name, replacing an entry of
        // that name only when `replace` was asked (as a save from the C64
        // replaces one: its content takes the old file's place whole).
        WebOutcome Finish();

    private:
        friend class WebFiles;
        Upload(const WebFiles& files, std::unique_ptr<Folder> folder, std::string name, bool replace);
        void Discard();

        const WebFiles& files_;
        std::unique_ptr<Folder> folder_;
        std::string name_;
        bool replace_;
        std::string partName_;
        std::unique_ptr<FileSink> sink_;
        WebOutcome failure_;
    };

    WebFiles(const ServerSettings& settings, const std::atomic<bool>& stopping);

    // The entries of a folder, as the cable's listing finds them, less "."
    // and "..". A disk image is a folder too, as on the cable.
    WebOutcome List(const std::string& folder, Listing& listing) const;
    // A file as a load from the C64 would open it; null, with the reason in
    // `outcome`, for what the C64 could not load either.
    std::unique_ptr<FileSource> Open(const std::string& folder, const std::string& name, Entry& entry,
                                     WebOutcome& outcome) const;
    // Null, with the reason in `outcome`, when `name` may not be made there.
    std::unique_ptr<Upload> StartUpload(const std::string& folder, const std::string& name, bool replace,
                                        WebOutcome& outcome) const;
    WebOutcome MakeFolder(const std::string& folder, const std::string& name) const;
    // Within the folder; never replaces an existing entry.
    WebOutcome Rename(const std::string& folder, const std::string& from, const std::string& to) const;
    // A file, or an empty folder; refused while "Protect deleting" is on.
    WebOutcome Delete(const std::string& folder, const std::string& name, bool protectDeleting) const;

private:
    // What the page may do in a folder.
    enum class Use { Read, Change };
    // The folder `folder` names, or null with the reason in `outcome`; for
    // a change, null for a disk image too.
    std::unique_ptr<Folder> FolderOf(const std::string& folder, Use use, WebOutcome& outcome) const;
    // The folder and the existing entry `name` in it, or null.
    std::unique_ptr<Folder> Find(const std::string& folder, const std::string& name, Use use, SearchEntry& entry,
                                 WebOutcome& outcome) const;
    StopCheck Stopping() const;

    HostFileSystem files_;
    const std::atomic<bool>& stopping_;
};

// What an error code of the file layer means for the page: its status, and
// the system's words with what failed.
WebOutcome FailedWith(int error, const std::string& what);

} // namespace torvane
