#include "server/hostfs/HostFileSystem.h"

#include "server/hostfs/FileMove.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Judged by the mode as the search reports it, so that root is refused too.
bool IsReadOnly(const std::string& hostPath)
{
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0)
        return false; // a dangling link: nothing to protect
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

bool HostFileSystem::MakeDirectory(const std::string& name)
{
    // Windows takes "new\" for "new".
    std::string trimmed = name;
    while (!trimmed.empty() && IsSeparator(trimmed.back()))
        trimmed.pop_back();
    // A name that matches an entry in any case resolves to that entry,
    // which mkdir() then refuses.
    const auto hostPath = ResolveForCreate(trimmed);
    return hostPath && ::mkdir(hostPath->c_str(), 0777) == 0;
}

bool HostFileSystem::RemoveDirectory(const std::string& name)
{
    const auto hostPath = ResolveRemovable(name);
    // rmdir() refuses a link to a directory as well.
    return hostPath && ::rmdir(hostPath->c_str()) == 0;
}

bool HostFileSystem::DeleteFile(const std::string& name)
{
    const auto hostPath = ResolveExisting(name);
    struct stat st {};
    if (!hostPath || ::lstat(hostPath->c_str(), &st) != 0 || S_ISDIR(st.st_mode) || IsReadOnly(*hostPath))
        return false;
    return ::unlink(hostPath->c_str()) == 0;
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
    const auto holds = [&hostPath](const std::string& folder) {
        return folder.compare(0, hostPath.size(), hostPath) == 0 &&
               (folder.size() == hostPath.size() || folder[hostPath.size()] == '/');
    };
    if (holds(CurrentDirectory()))
        return true;
    for (const auto& [drive, parts] : driveDirectories_)
        if (holds(HostPathOf(Place{drive, parts})))
            return true;
    return false;
}

} // namespace torvane
