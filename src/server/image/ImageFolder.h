// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/Directory.h"
#include "diskimage/DiskImage.h"
#include "server/folder/Folder.h"

#include <optional>
#include <string>

namespace torvane {

// A disk image (D64, D71, D81) in a host file, served as a folder the way
// its drive shows it: its own directory, names matched byte for byte as
// the C64 sends them ("*" matching the rest, "?" any one byte), entries
// never closed left alone. The image is read whole when the folder is
// made; each change is a whole new image put in the file's place, so that
// a change that fails leaves the file as it was.
class ImageFolder final : public Folder {
public:
    ImageFolder(std::string hostPath, const DiskFamily& family);

    // 0, or HostNotFound when the file cannot be read or holds no image of
    // its family: then every search fails and no change is made.
    int OpenError() const;

    int SearchFirst(SearchRec& rec, const C64Name& pattern, uint32_t allowed) const override;
    int SearchNext(SearchRec& rec) const override;
    void SearchEnd(SearchRec& rec) const override;
    int Lookup(const C64Name& name, SearchEntry& entry) const override;

    std::unique_ptr<FileSource> OpenForLoad(const SearchEntry& entry, StopCheck stopRequested,
                                            int& error) const override;
    std::unique_ptr<FileSink> CreateForSave(const C64Name& name, StopCheck stopRequested, int& error) override;
    int Delete(const SearchEntry& entry) override;
    // An image holds no folders.
    int MakeFolder(const C64Name& name) override;
    // Within this image only.
    int Rename(const SearchEntry& entry, Folder& into, const C64Name& newName) override;

    int List(size_t maxEntries, FolderListing& listing) const override;

private:
    // The closed entry a search or lookup reported, still there.
    std::optional<DirectoryEntry> EntryOf(const SearchEntry& entry) const;
    // Why a save of `name` is refused: the disk or the file it would go
    // over is protected, or the directory has no room.
    int SaveRefusal(const std::string& name) const;

    std::string path_;
    const DiskFamily& family_;
    std::optional<DiskImage> image_;
};

} // namespace torvane
