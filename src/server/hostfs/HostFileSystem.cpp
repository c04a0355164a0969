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

HostFileSystem::HostFileSystem(DriveMap drives) : drives_(std::move(drives)) {}

std::optional<std::string> HostFileSystem::ResolveExisting(const std::string& name) const
{
    if (!IsUsable(name))
        return std::nullopt;
    const WindowsName parsed = ParseWindowsName(name);
    Place place;
    if (Resolve(parsed, parsed.components.size(), place) != 0)
        return std::nullopt;
    std::string hostPath = HostPathOf(place);
    if (parsed.endsWithSeparator && RequireDirectory(hostPath) != 0)
        return std::nullopt;
    return hostPath;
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
    if (!IsUsable(name))
        return false;
    const WindowsName parsed = ParseWindowsName(name);
    Place place;
    if (Resolve(parsed, parsed.components.size(), place) != 0 || ::chdir(HostPathOf(place).c_str()) != 0)
        return false;
    if (place.drive != 0) {
        currentDrive_ = place.drive;
        driveDirectories_[place.drive] = place.parts;
    }
    return true;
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
    if (drive == 0) {
        if (rooted)
            place.root = '/';
        return 0;
    }
    const std::string* folder = drives_.Find(drive);
    if (folder == nullptr)
        return ENODEV;
    place.drive = drive;
    place.root = *folder;
    const auto current = driveDirectories_.find(drive);
    if (!rooted && current != driveDirectories_.end())
        place.parts = current->second;
    return 0;
}

int HostFileSystem::Enter(Place& place, const std::string& component)
{
    if (component == ".")
        return 0;
    if (component == "..") {
        if (!place.parts.empty() && place.parts.back() != "..")
            place.parts.pop_back();
        else if (place.root.empty())
            place.parts.push_back(component);
        return 0;
    }
    std::string stored;
    if (const int error = FindEntry(HostPathOf(place), component, stored))
        return error;
    place.parts.push_back(std::move(stored));
    return 0;
}

std::string HostFileSystem::HostPathOf(const Place& place)
{
    std::string path = place.root;
    for (const auto& part : place.parts)
        path = ChildPath(path, part);
    return path.empty() ? "." : path;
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
