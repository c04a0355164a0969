// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/HostFileSystem.h"

#include "diskimage/DiskImage.h"
#include "server/hostfs/EntryLookup.h"
#include "server/hostfs/HostCalls.h"
#include "server/hostfs/HostFolder.h"
#include "server/hostfs/HostPath.h"
#include "server/hostfs/HostSearch.h"
#include "server/hostfs/Wildcard.h"
#include "server/image/ImageFolder.h"

namespace torvane {

namespace {

// A host path cannot hold a 0x00: such a name matches nothing.
bool IsUsable(const std::string& name)
{
    // An empty name fails as well, so ResolveEntry reports HostNotFound for it.
    return !name.empty() && name.find('\0') == std::string::npos;
}

} // namespace

// No method here changes served_ or drives_. Only currentDrive_ and driveDirectories_ move,
// through ChangeDirectory and ResetDrives.
HostFileSystem::HostFileSystem(const std::string& servedFolder, DriveMap drives)
    : served_(AbsoluteFolder(servedFolder)), drives_(std::move(drives))
{
}

// The directory part is host text; the last component keeps the C64's
// bytes as well, for a disk image to match.
HostFileSystem::Location HostFileSystem::Locate(const C64Name& name) const
{
    // Part(cut) cuts both forms at one index, which works because C64Name keeps text and petscii
    // the same length.
    const size_t cut = DirectoryPartLength(name.text);
    Location location{nullptr, name.Part(cut)};
    // Checked after the cut, so location's name is filled even on this error, while its folder
    // stays null.
    if (name.text.find('\0') != std::string::npos) {
        location.error = HostNotFound;
        return location;
    }
    // Every component of the directory part is entered; the last component is left for the opened
    // folder to look up.
    const WindowsName directory = ParseWindowsName(name.text.substr(0, cut));
    Place place;
    location.error = Resolve(directory, directory.components.size(), place);
    // OpenFolder runs only when the path resolved, so error holds the first failure: an unknown
    // drive, a missing component, or a place that is neither a directory nor an image that opens.
    if (location.error == 0)
        location.error = OpenFolder(place, location.folder);
    return location;
}

std::unique_ptr<Folder> HostFileSystem::CurrentFolder() const
{
    Place place;
    // Not rooted, so the place starts at the directory last entered on the current drive, or at
    // its root when none was.
    StartOf(currentDrive_, false, place);
    return FolderAt(place);
}

int HostFileSystem::ResolveEntry(const std::string& name, Place& place) const
{
    if (!IsUsable(name))
        return HostNotFound;
    WindowsName parsed = ParseWindowsName(name);
    // A wildcard is taken only in the last component. It becomes the first folder or disk image
    // that matches, and the whole name is then resolved again from its start.
    if (!parsed.components.empty() && HasWildcards(parsed.components.back())) {
        if (const int error = Resolve(parsed, parsed.components.size() - 1, place))
            return error;
        const auto found = FirstFolderMatching(place, parsed.components.back());
        if (!found)
            return HostNotFound;
        parsed.components.back() = *found;
    }
    // This Resolve begins afresh in StartOf, so a place left over from the wildcard search does
    // not carry into it.
    if (const int error = Resolve(parsed, parsed.components.size(), place))
        return error;
    // A trailing separator demands a directory, so "file.prg/" fails even though the file exists;
    // a disk image file fails the same way.
    return parsed.endsWithSeparator ? RequireDirectory(HostPathOf(place)) : 0;
}

std::optional<std::string> HostFileSystem::FirstFolderMatching(const Place& place, const std::string& pattern) const
{
    const std::string path = HostPathOf(place);
    SearchRec rec;
    for (int result = HostSearchFirst(path, rec, pattern, faDirectory); result == 0;
         result = HostSearchNext(path, rec)) {
        // Only folders and files that FamilyOfImageFile accepts qualify, so a wildcard never picks
        // a plain file. "." and ".." are skipped so that "*" picks neither this folder nor its
        // parent.
        if ((rec.Attr & faDirectory) != 0 ? rec.Name != "." && rec.Name != ".."
                                          : FamilyOfImageFile(rec.Name, rec.FullSize) != nullptr)
            return rec.Name;
    }
    return std::nullopt;
}

int HostFileSystem::ChangeDirectory(const std::string& name)
{
    Place place;
    // State changes only after both the lookup and MayEnterPlace pass, so a failed change leaves
    // the current drive and its directory as they were.
    if (const int error = ResolveEntry(name, place))
        return error;
    if (const int error = MayEnterPlace(place))
        return error;
    currentDrive_ = place.drive;
    // Each drive keeps its own directory, so a later name with only that drive's letter resumes
    // there.
    driveDirectories_[place.drive] = std::move(place.parts);
    return 0;
}

std::string HostFileSystem::CurrentDirectory() const
{
    Place place;
    StartOf(currentDrive_, false, place);
    return HostPathOf(place);
}

void HostFileSystem::ResetDrives()
{
    // With no remembered parts, StartOf begins every drive at its root again.
    currentDrive_ = DefaultDrive;
    driveDirectories_.clear();
}

bool HostFileSystem::InUse(const std::string& hostPath) const
{
    // hostPath is tested against the current directory, the served folder, every mapped root and
    // every drive's remembered directory.
    if (IsSameOrBelow(CurrentDirectory(), hostPath) || IsSameOrBelow(served_, hostPath))
        return true;
    for (const auto& [letter, root] : drives_.Folders())
        if (IsSameOrBelow(root, hostPath))
            return true;
    for (const auto& [drive, parts] : driveDirectories_)
        if (IsSameOrBelow(HostPathOf(Place{drive, parts}), hostPath))
            return true;
    return false;
}

int HostFileSystem::Resolve(const WindowsName& name, size_t steps, Place& place) const
{
    if (const int error = StartOf(name.drive, name.rooted, place))
        return error;
    // Only the first `steps` components are entered; ResolveEntry passes one fewer to reach the
    // folder that a wildcard is searched in.
    for (size_t i = 0; i < steps; ++i)
        if (const int error = Enter(place, name.components[i]))
            return error;
    return 0;
}

int HostFileSystem::StartOf(char drive, bool rooted, Place& place) const
{
    // Cleared first, so an unknown drive returns with no parts left over from an earlier call.
    place = Place{};
    // C means the served folder unless --drive maps C. No letter means the current drive. Any
    // other letter must be mapped, or the call fails with HostNoDrive.
    if (drive == DefaultDriveLetter && drives_.Find(drive) == nullptr)
        drive = DefaultDrive;
    else if (drive == 0) // no letter: the current drive
        drive = currentDrive_;
    else if (drives_.Find(drive) == nullptr)
        return HostNoDrive;
    place.drive = drive;
    const auto current = driveDirectories_.find(drive);
    if (!rooted && current != driveDirectories_.end())
        place.parts = current->second;
    return 0;
}

int HostFileSystem::Enter(Place& place, const std::string& component) const
{
    // "." and ".." are handled by name without asking the host, so ".." never climbs above the
    // drive's root.
    if (component == ".")
        return 0;
    if (component == "..") {
        // A drive's root is its own parent.
        if (!place.parts.empty())
            place.parts.pop_back();
        return 0;
    }
    std::string stored;
    // FindEntry returns the stored spelling, so "games" finds "Games" and parts hold real host
    // names, never the C64's spelling.
    if (const int error = FindEntry(HostPathOf(place), component, stored))
        return error;
    place.parts.push_back(std::move(stored));
    return 0;
}

const std::string& HostFileSystem::RootOf(char drive) const
{
    // Relies on place.drive coming from StartOf or ResetDrives, which give only the default drive
    // or a mapped letter.
    return drive == DefaultDrive ? served_ : *drives_.Find(drive);
}

std::string HostFileSystem::HostPathOf(const Place& place) const
{
    std::string path = RootOf(place.drive);
    for (const auto& part : place.parts)
        path = ChildPath(path, part);
    return path;
}

const DiskFamily* HostFileSystem::ImageFamilyAt(const Place& place) const
{
    if (place.parts.empty())
        return nullptr;
    const DiskFamily* family = FamilyOfFileName(place.parts.back());
    // A folder whose name looks like an image's, such as "x.d64", stays a folder, because only a
    // non-directory counts as an image.
    return family && RequireDirectory(HostPathOf(place)) != 0 ? family : nullptr;
}

std::unique_ptr<Folder> HostFileSystem::FolderAt(const Place& place) const
{
    // Builds without checking that the image opens or the directory exists; OpenFolder below makes
    // those checks and returns the error instead.
    if (const DiskFamily* family = ImageFamilyAt(place))
        return std::make_unique<ImageFolder>(HostPathOf(place), *family);
    return std::make_unique<HostFolder>(*this, HostPathOf(place));
}

int HostFileSystem::OpenFolder(const Place& place, std::unique_ptr<Folder>& folder) const
{
    if (const DiskFamily* family = ImageFamilyAt(place)) {
        auto image = std::make_unique<ImageFolder>(HostPathOf(place), *family);
        // An image that cannot be opened gives its error, not a folder.
        if (const int error = image->OpenError())
            return error;
        folder = std::move(image);
        return 0;
    }
    if (const int error = RequireDirectory(HostPathOf(place)))
        return error;
    folder = std::make_unique<HostFolder>(*this, HostPathOf(place));
    return 0;
}

int HostFileSystem::MayEnterPlace(const Place& place) const
{
    if (const DiskFamily* family = ImageFamilyAt(place))
        return ImageFolder(HostPathOf(place), *family).OpenError();
    return MayEnter(HostPathOf(place));
}

} // namespace torvane
