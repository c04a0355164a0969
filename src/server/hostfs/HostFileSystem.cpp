#include "server/hostfs/HostFileSystem.h"

#include "server/hostfs/EntryLookup.h"
#include "server/hostfs/HostPath.h"
#include "server/hostfs/Wildcard.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {

namespace {

// A host path cannot hold a 0x00: such a name matches nothing.
bool IsUsable(const std::string& name)
{
    return !name.empty() && name.find('\0') == std::string::npos;
}

int RequireDirectory(const std::string& hostPath)
{
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

} // namespace

HostFileSystem::HostFileSystem(const std::string& servedFolder, DriveMap drives)
    : served_(AbsoluteFolder(servedFolder)), drives_(std::move(drives))
{
}

std::optional<std::string> HostFileSystem::ResolveExisting(const std::string& name) const
{
    Place place;
    if (!ResolveEntry(name, place))
        return std::nullopt;
    return HostPathOf(place);
}

bool HostFileSystem::ResolveEntry(const std::string& name, Place& place) const
{
    if (!IsUsable(name))
        return false;
    const WindowsName parsed = ParseWindowsName(name);
    if (Resolve(parsed, parsed.components.size(), place) != 0)
        return false;
    return !parsed.endsWithSeparator || RequireDirectory(HostPathOf(place)) == 0;
}

std::optional<std::string> HostFileSystem::ResolveForCreate(const std::string& name) const
{
    if (!IsUsable(name))
        return std::nullopt;
    const WindowsName parsed = ParseWindowsName(name);
    if (parsed.components.empty() || parsed.endsWithSeparator)
        return std::nullopt;
    const std::string& last = parsed.components.back();
    // Windows accepts no wildcard in a file name; a file called "data*"
    // could not be loaded by its own name.
    if (last == "." || last == ".." || HasWildcards(last))
        return std::nullopt;
    Place place;
    if (Resolve(parsed, parsed.components.size() - 1, place) != 0)
        return std::nullopt;
    const std::string directory = HostPathOf(place);
    if (RequireDirectory(directory) != 0)
        return std::nullopt;
    std::string stored;
    const int error = FindEntry(directory, last, stored);
    if (error == ENOENT)
        stored = last;
    else if (error != 0)
        return std::nullopt;
    place.parts.push_back(stored);
    return HostPathOf(place);
}

bool HostFileSystem::ChangeDirectory(const std::string& name)
{
    Place place;
    if (!ResolveEntry(name, place))
        return false;
    // What entering it takes, as a chdir() would check.
    const std::string hostPath = HostPathOf(place);
    if (RequireDirectory(hostPath) != 0 || ::access(hostPath.c_str(), X_OK) != 0)
        return false;
    currentDrive_ = place.drive;
    driveDirectories_[place.drive] = std::move(place.parts);
    return true;
}

std::string HostFileSystem::CurrentDirectory() const
{
    Place place;
    StartOf(currentDrive_, false, place);
    return HostPathOf(place);
}

int HostFileSystem::Resolve(const WindowsName& name, size_t steps, Place& place) const
{
    if (const int error = StartOf(name.drive, name.rooted, place))
        return error;
    for (size_t i = 0; i < steps; ++i)
        if (const int error = Enter(place, name.components[i]))
            return error;
    return 0;
}

int HostFileSystem::StartOf(char drive, bool rooted, Place& place) const
{
    place = Place{};
    if (drive == 0)
        drive = currentDrive_;
    else if (drives_.Find(drive) == nullptr)
        return ENODEV;
    place.drive = drive;
    const auto current = driveDirectories_.find(drive);
    if (!rooted && current != driveDirectories_.end())
        place.parts = current->second;
    return 0;
}

int HostFileSystem::Enter(Place& place, const std::string& component) const
{
    if (component == ".")
        return 0;
    if (component == "..") {
        // A drive's root is its own parent.
        if (!place.parts.empty())
            place.parts.pop_back();
        return 0;
    }
    std::string stored;
    if (const int error = FindEntry(HostPathOf(place), component, stored))
        return error;
    place.parts.push_back(std::move(stored));
    return 0;
}

const std::string& HostFileSystem::RootOf(char drive) const
{
    return drive == 0 ? served_ : *drives_.Find(drive);
}

std::string HostFileSystem::HostPathOf(const Place& place) const
{
    std::string path = RootOf(place.drive);
    for (const auto& part : place.parts)
        path = ChildPath(path, part);
    return path;
}

int HostFileSystem::SearchDirectory(const std::string& directoryPart, std::string& hostPath) const
{
    const WindowsName parsed = ParseWindowsName(directoryPart);
    Place place;
    if (const int error = Resolve(parsed, parsed.components.size(), place))
        return error;
    hostPath = HostPathOf(place);
    return RequireDirectory(hostPath);
}

} // namespace torvane
