// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/DiskFamily.h"
#include "server/folder/Folder.h"
#include "server/hostfs/DriveMap.h"
#include "server/hostfs/WindowsName.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torvane {

// The drives the server serves, and the folder each stands in. Takes the
// server's Windows-style names as Windows would: "/" and "\" separate, a
// leading "X:" goes through the drive map, components match without regard
// to case (an exact match first) and by 8.3 aliases.
//
// Every name stays inside a drive: the served folder is the root of the
// default drive, in use until a mapped letter is chosen, and a mapped folder
// the root of its letter. A name starting with "\" or "/" starts at the
// current drive's root, others at its current folder, and ".." stops at the
// root, as "C:\.." is "C:\". Links placed inside a served tree are followed.
//
// A disk image file (.d64, .d71, .d81, by its size) is a folder too: a name
// enters it as it enters a directory, ".." leaves it, and nothing lies below
// the folder it is.
class HostFileSystem {
public:
    // `servedFolder` is made absolute now (see AbsoluteFolder).
    HostFileSystem(const std::string& servedFolder, DriveMap drives);

    // A name taken apart into the folder that holds its last component and
    // that component. The folder is null, and `error` the system's code,
    // when the directory part names no existing folder (a missing
    // component, an unmapped drive, a 0x00).
    struct Location {
        std::unique_ptr<Folder> folder;
        C64Name name;
        int error = 0;
    };
    Location Locate(const C64Name& name) const;
    // The current drive's current folder.
    std::unique_ptr<Folder> CurrentFolder() const;

    // Makes an existing directory or disk image the current folder, as
    // Windows makes a directory the current one (a last component with
    // wildcards names the first directory or image it matches): "X:"
    // alone goes to that drive's current folder (its root at first) and
    // "X:path" starts there; the drive becomes the current drive and keeps
    // the folder for later "X:" names. The process's own current directory
    // is left alone. 0 or the error code.
    int ChangeDirectory(const std::string& name);
    // The host path of the current drive's current folder.
    std::string CurrentDirectory() const;
    // As a drive just switched on: the default drive is the current one,
    // and every drive stands in its root.
    void ResetDrives();
    // `hostPath` is some drive's root or current folder, or holds one: it
    // is neither removed nor moved.
    bool InUse(const std::string& hostPath) const;

private:
    // The drive of the served folder, which answers to DefaultDriveLetter
    // unless --drive maps that letter elsewhere.
    static constexpr char DefaultDrive = 0;

    // A resolved location: a drive and the entries below its root, as
    // stored on disk.
    struct Place {
        char drive = DefaultDrive;
        std::vector<std::string> parts;
    };

    // 0 and `place` at an existing entry, or the error code of a missing
    // component, a drive not mapped, or a name empty or holding 0x00.
    int ResolveEntry(const std::string& name, Place& place) const;
    // The stored name of the first directory or disk image (by its name and
    // size) in the folder at `place` that `pattern` matches, "." and ".."
    // passed over.
    std::optional<std::string> FirstFolderMatching(const Place& place, const std::string& pattern) const;
    // 0 and `place` at the name's first `steps` components, or an error code.
    int Resolve(const WindowsName& name, size_t steps, Place& place) const;
    int StartOf(char drive, bool rooted, Place& place) const;
    int Enter(Place& place, const std::string& component) const;
    const std::string& RootOf(char drive) const;
    std::string HostPathOf(const Place& place) const;
    // The family of the disk image at `place`: its last entry is no
    // directory and is named as an image; null for any other place.
    const DiskFamily* ImageFamilyAt(const Place& place) const;
    // The folder at a place, whether or not it can be read.
    std::unique_ptr<Folder> FolderAt(const Place& place) const;
    // 0 and the folder at a place that holds one: a directory, or an image
    // file that holds an image; else an error code.
    int OpenFolder(const Place& place, std::unique_ptr<Folder>& folder) const;
    // 0 for a place the current folder may move to (a directory that may
    // be entered, or an image that opens), else the error code.
    int MayEnterPlace(const Place& place) const;

    std::string served_;
    DriveMap drives_;
    char currentDrive_ = DefaultDrive;
    std::map<char, std::vector<std::string>> driveDirectories_;
};

} // namespace torvane
