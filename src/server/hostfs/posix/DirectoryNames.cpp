#include "server/hostfs/DirectoryNames.h"

#include "server/hostfs/NameCase.h"
#include "server/hostfs/ShortName.h"
#include "server/hostfs/WindowsName.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace torvane {

namespace {

struct SortKey {
    std::string upper;
    std::string name;
    bool operator<(const SortKey& other) const
    {
        // Ties (names equal but for case) fall back to the bytes, so the
        // order never depends on how the directory happens to store them.
        return upper != other.upper ? upper < other.upper : name < other.name;
    }
};

// Reads the names other than "." and "..", and other than those Windows
// would never show, handing each to `keep`, which says whether to hold on
// to it; counts them all in `total`.
template <typename Keep>
int ReadNames(const std::string& hostPath, Keep keep, std::vector<SortKey>& kept, size_t& total)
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
                kept.push_back({UpperAscii(name), std::string(name)});
        }
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
}

// Sorted, with the aliases that ShortNamesFor gives these names.
std::vector<DirectoryName> SortedWithAliases(std::vector<SortKey> keys)
{
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> sorted;
    sorted.reserve(keys.size());
    for (auto& key : keys)
        sorted.push_back(std::move(key.name));
    std::vector<std::string> aliases = ShortNamesFor(sorted);

    std::vector<DirectoryName> names;
    names.reserve(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        names.push_back({std::move(sorted[i]), std::move(aliases[i])});
    return names;
}

} // namespace

int ReadDirectoryNames(const std::string& hostPath, std::vector<DirectoryName>& names)
{
    std::vector<SortKey> keys;
    size_t total = 0;
    if (const int error = ReadNames(hostPath, [](std::string_view) { return true; }, keys, total))
        return error;
    names = SortedWithAliases(std::move(keys));
    return 0;
}

int FindDirectoryNames(const std::string& hostPath, std::string_view name, std::vector<DirectoryName>& names)
{
    // Only a long name has an alias, and only a name with a "~" can be one;
    // else the matches are the names equal but for case, all 8.3 already.
    const bool aliasesCount = !IsShortName(name) || name.find('~') != std::string_view::npos;
    const std::string family = AliasFamily(name);
    const auto keep = [&](std::string_view entry) {
        return aliasesCount ? AliasFamily(entry) == family : EqualNoCase(entry, name);
    };
    std::vector<SortKey> keys;
    size_t total = 0;
    if (const int error = ReadNames(hostPath, keep, keys, total))
        return error;
    if (aliasesCount && total >= AliasFamilyLimit) {
        if (const int error = ReadDirectoryNames(hostPath, names))
            return error;
    } else {
        names = SortedWithAliases(std::move(keys));
    }
    std::erase_if(names, [&](const DirectoryName& entry) {
        return !EqualNoCase(entry.Name, name) && !EqualNoCase(entry.ShortName, name);
    });
    return 0;
}

} // namespace torvane
