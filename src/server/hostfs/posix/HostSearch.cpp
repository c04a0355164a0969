// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/HostSearch.h"

#include "server/hostfs/DirectoryNames.h"
#include "server/hostfs/HostCalls.h"
#include "server/hostfs/HostPath.h"
#include "server/hostfs/Wildcard.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace torvane {

namespace {

constexpr uint32_t Excludable = faHidden | faSysFile | faVolumeId | faDirectory;

bool IsHiddenName(const std::string& name)
{
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

bool Matches(const std::string& pattern, const DirectoryName& entry)
{
    return MatchesPattern(pattern, entry.Name) ||
           (!entry.ShortName.empty() && MatchesPattern(pattern, entry.ShortName));
}

} // namespace

// What only a stat tells, looked up when the entry is about to be reported
// so that a search in a large directory stats its matches alone.
bool DescribeHostEntry(const std::string& directory, SearchEntry& entry)
{
    const std::string path = ChildPath(directory, entry.Name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0)
        return false;
    uint32_t attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else if (S_ISREG(st.st_mode))
        attr |= faArchive;
    else
        attr |= faSysFile;
    // From the mode, not access(): root may write anything.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attr |= faReadOnly;
    if (IsHiddenName(entry.Name))
        attr |= faHidden;
    entry.Attr = attr;
    entry.FullSize = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
    entry.Size = int32_t(uint32_t(entry.FullSize));
    entry.ModifiedTime = int64_t(st.st_mtime);
    return true;
}

int HostSearchNext(const std::string& directory, SearchRec& rec)
{
    if (!rec.open)
        return EBADF;
    while (!rec.pending.empty()) {
        SearchEntry entry = std::move(rec.pending.back());
        rec.pending.pop_back();
        if ((rec.excluded & faHidden) != 0 && IsHiddenName(entry.Name))
            continue;
        if (!DescribeHostEntry(directory, entry) || (entry.Attr & rec.excluded) != 0)
            continue;
        static_cast<SearchEntry&>(rec) = std::move(entry);
        return 0;
    }
    return ENOENT;
}

int HostSearchFirst(const std::string& directory, SearchRec& rec, const std::string& namePattern, uint32_t allowed)
{
    rec = SearchRec{};
    if (namePattern.empty() || namePattern.find('\0') != std::string::npos)
        return ENOENT;
    if (const int error = RequireDirectory(directory))
        return error;
    // A plain name needs no aliases but those of names like it.
    const bool plain = !HasWildcards(namePattern);
    std::vector<DirectoryName> names;
    if (const int error =
            plain ? FindDirectoryNames(directory, namePattern, names) : ReadDirectoryNames(directory, names))
        return error;

    // "." and ".." lead in every directory, the root too, as on NTFS.
    std::vector<SearchEntry> matches;
    for (const char* dots : {".", ".."})
        if (MatchesPattern(namePattern, dots))
            matches.push_back({dots, {}});
    for (auto& entry : names)
        if (Matches(namePattern, entry))
            matches.push_back({std::move(entry.Name), std::move(entry.ShortName)});
    // A plain name finds the entry spelled exactly so before other spellings.
    if (plain) {
        const auto exact = std::find_if(matches.begin(), matches.end(),
                                        [&](const SearchEntry& entry) { return entry.Name == namePattern; });
        std::rotate(matches.begin(), exact, exact == matches.end() ? exact : exact + 1);
    }

    std::reverse(matches.begin(), matches.end());
    rec.pending = std::move(matches);
    rec.excluded = Excludable & ~allowed;
    rec.open = true;
    const int result = HostSearchNext(directory, rec);
    if (result != 0)
        rec = SearchRec{};
    return result;
}

} // namespace torvane
