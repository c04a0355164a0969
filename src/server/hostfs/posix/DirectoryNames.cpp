// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/DirectoryNames.h"

#include "server/hostfs/NameCase.h"
#include "server/hostfs/NameOrder.h"
#include "server/hostfs/ShortName.h"
#include "server/hostfs/WindowsName.h"

#include <cerrno>
#include <dirent.h>
#include <limits>
#include <sys/stat.h>

namespace torvane {

namespace {

// Reads the names other than "." and "..", and other than those Windows
// would never show, handing each to `keep`, which says whether to hold on
// to it; counts them all in `total`. A deque never moves the names it
// holds as it grows: in a folder of 100,000 names that halves the fresh
// memory a search takes.
template <typename Keep>
int ReadNames(const std::string& hostPath, Keep keep, std::deque<std::string>& kept, size_t& total)
{
    DIR* dir = ::opendir(hostPath.empty() ? "." : hostPath.c_str());
    if (dir == nullptr)
        return errno;
    // A directory removed while still current opens and reads as empty:
    // it is gone all the same.
    struct stat st {};
    if (::fstat(::dirfd(dir), &st) == 0 && st.st_nlink == 0) {
        ::closedir(dir);
        return ENOENT;
    }
    total = 0;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && !HoldsRefusedCharacter(name)) {
            ++total;
            if (keep(name))
                kept.emplace_back(name);
        }
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
}

// Sorted and given their aliases, the names that `wanted` keeps, asked
// with each name and its alias, up to `most` of them: as aliases are
// given in order, the names after the last one wanted need none.
template <typename Wanted>
std::vector<DirectoryName> SortedWithAliases(std::deque<std::string> read, Wanted wanted,
                                             size_t most = std::numeric_limits<size_t>::max())
{
    const std::vector<NameKey> keys = SortedNames(read);
    ShortNames aliases;
    for (const auto& name : read)
        aliases.Reserve(name);
    std::vector<DirectoryName> names;
    for (const auto& key : keys) {
        if (names.size() == most)
            break;
        std::string& name = read[key.index];
        std::string alias = aliases.Next(name);
        if (wanted(name, alias))
            names.push_back({std::move(name), std::move(alias)});
    }
    return names;
}

bool KeepAll(std::string_view)
{
    return true;
}

} // namespace

int ReadDirectoryNames(const std::string& hostPath, std::vector<DirectoryName>& names)
{
    std::deque<std::string> read;
    size_t total = 0;
    if (const int error = ReadNames(hostPath, KeepAll, read, total))
        return error;
    names = SortedWithAliases(std::move(read), [](const std::string&, const std::string&) { return true; });
    return 0;
}

int FindDirectoryNames(const std::string& hostPath, std::string_view name, std::vector<DirectoryName>& names)
{
    // Only a long name has an alias, and only a name with a "~" can be one;
    // else the matches are the names equal but for case, all 8.3 already.
    const bool aliasesCount = !IsShortName(name) || name.find('~') != std::string_view::npos;
    const std::string family = AliasFamily(name);
    size_t named = 0; // entries called so, in some case
    const auto keep = [&](std::string_view entry) {
        const bool same = EqualNoCase(entry, name);
        named += same ? 1 : 0;
        return aliasesCount ? AliasFamily(entry) == family : same;
    };
    std::deque<std::string> read;
    size_t total = 0;
    if (const int error = ReadNames(hostPath, keep, read, total))
        return error;
    names.clear();
    // The matches are the entries called so and, for a name with a "~",
    // at most one whose alias it is: aliases differ from each other and
    // from every 8.3 name. Once that many are found, the rest can wait.
    const size_t most = named + (name.find('~') != std::string_view::npos ? 1 : 0);
    if (most == 0)
        return 0;
    // So many names that aliases lose their first character: every name
    // counts.
    if (aliasesCount && total >= AliasFamilyLimit) {
        read.clear();
        if (const int error = ReadNames(hostPath, KeepAll, read, total))
            return error;
    }
    names = SortedWithAliases(
        std::move(read),
        [&](const std::string& entry, const std::string& alias) {
            return EqualNoCase(entry, name) || EqualNoCase(alias, name);
        },
        most);
    return 0;
}

} // namespace torvane
