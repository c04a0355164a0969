#include "server/hostfs/HostFileSystem.h"

#include "server/hostfs/FileMove.h"
#include "server/hostfs/HostCalls.h"
#include "server/hostfs/HostPath.h"

namespace torvane {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

bool HostFileSystem::MakeDirectory(const std::string& name)
{
    // Windows takes "new\" for "new".
    std::string trimmed = name;
    while (!trimmed.empty() && IsSeparator(trimmed.back()))
        trimmed.pop_back();
    // A name that matches an entry in any case resolves to that entry,
    // which cannot be made again.
    const auto hostPath = ResolveForCreate(trimmed);
    return hostPath && MakeHostDirectory(*hostPath);
}

bool HostFileSystem::RemoveDirectory(const std::string& name)
{
    const auto hostPath = ResolveRemovable(name);
    return hostPath && RemoveHostDirectory(*hostPath);
}

bool HostFileSystem::DeleteFile(const std::string& name)
{
    const auto hostPath = ResolveExisting(name);
    return hostPath && DeleteHostFile(*hostPath);
}

bool HostFileSystem::Rename(const std::string& oldName, const std::string& newName)
{
    const auto from = ResolveRemovable(oldName);
    if (!from)
        return false;
    // An existing entry's spelling comes back here, and the move refuses it.
    const auto to = ResolveForCreate(newName);
    return to && MoveNoReplace(*from, *to) == 0;
}

std::optional<std::string> HostFileSystem::ResolveRemovable(const std::string& name) const
{
    // A folder goes only by its own name: "sub\." found by a scratch of
    // "sub\*" must not take sub with it.
    const WindowsName parsed = ParseWindowsName(name);
    if (!parsed.components.empty() && (parsed.components.back() == "." || parsed.components.back() == ".."))
        return std::nullopt;
    Place place;
    if (!ResolveEntry(name, place) || place.parts.empty())
        return std::nullopt;
    std::string hostPath = HostPathOf(place);
    if (InUse(hostPath))
        return std::nullopt;
    return hostPath;
}

bool HostFileSystem::InUse(const std::string& hostPath) const
{
    if (IsSameOrBelow(CurrentDirectory(), hostPath))
        return true;
    for (const auto& [drive, parts] : driveDirectories_)
        if (IsSameOrBelow(HostPathOf(Place{drive, parts}), hostPath))
            return true;
    return false;
}

} // namespace torvane
