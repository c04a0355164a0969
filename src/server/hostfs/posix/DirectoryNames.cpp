#include "server/hostfs/DirectoryNames.h"

#include "server/hostfs/NameCase.h"
#include "server/hostfs/ShortName.h"
#include "server/hostfs/WindowsName.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <sys/stat.h>

namespace torvane {

namespace {

// The order NTFS keeps: without regard to case. Ties (names equal but for
// case) fall back to the bytes, so the order never depends on how the
// directory happens to store them.
bool SortsBefore(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto y = static_cast<unsigned char>(UpperAscii(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// A name's place in the sort: the first 16 bytes of its capitals as two
// numbers that compare as those bytes do (a shorter name padded with zero
// bytes), which settle most comparisons of a large directory without
// reading the names.
struct SortKey {
    uint64_t head[2];
    uint32_t index; // of the name among those read
};

// Written out so that the compiler sees a byte-swapped load.
uint64_t BigEndian(const unsigned char* bytes)
{
    return uint64_t(bytes[0]) << 56 | uint64_t(bytes[1]) << 48 | uint64_t(bytes[2]) << 40 | uint64_t(bytes[3]) << 32
        | uint64_t(bytes[4]) << 24 | uint64_t(bytes[5]) << 16 | uint64_t(bytes[6]) << 8 | uint64_t(bytes[7]);
}

SortKey SortKeyOf(std::string_view name, uint32_t index)
{
    unsigned char capitals[16] = {};
    const size_t length = std::min(name.size(), sizeof capitals);
    for (size_t i = 0; i < length; ++i)
        capitals[i] = static_cast<unsigned char>(UpperAscii(name[i]));
    return {{BigEndian(capitals), BigEndian(capitals + 8)}, index};
}

// Reads the names other than "." and "..", and other than those Windows
// would never show, handing each to `keep`, which says whether to hold on
// to it; counts them all in `total`.
template <typename Keep>
int ReadNames(const std::string& hostPath, Keep keep, std::vector<std::string>& kept, size_t& total)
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
// with each name and its alias.
template <typename Wanted>
std::vector<DirectoryName> SortedWithAliases(std::vector<std::string> read, Wanted wanted)
{
    std::vector<SortKey> keys;
    keys.reserve(read.size());
    for (size_t i = 0; i < read.size(); ++i)
        keys.push_back(SortKeyOf(read[i], uint32_t(i)));
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        return SortsBefore(read[a.index], read[b.index]);
    });

    ShortNames aliases;
    for (const auto& name : read)
        aliases.Reserve(name);
    std::vector<DirectoryName> names;
    for (const auto& key : keys) {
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
    std::vector<std::string> read;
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
    bool named = false; // an entry is called so, in some case
    const auto keep = [&](std::string_view entry) {
        const bool same = EqualNoCase(entry, name);
        named = named || same;
        return aliasesCount ? AliasFamily(entry) == family : same;
    };
    std::vector<std::string> read;
    size_t total = 0;
    if (const int error = ReadNames(hostPath, keep, read, total))
        return error;
    names.clear();
    // A name without a "~" is no alias: with no entry called so, nothing
    // matches, whatever the aliases.
    if (!named && name.find('~') == std::string_view::npos)
        return 0;
    // So many names that aliases lose their first character: every name
    // counts.
    if (aliasesCount && total >= AliasFamilyLimit) {
        read.clear();
        if (const int error = ReadNames(hostPath, KeepAll, read, total))
            return error;
    }
    names = SortedWithAliases(std::move(read), [&](const std::string& entry, const std::string& alias) {
        return EqualNoCase(entry, name) || EqualNoCase(alias, name);
    });
    return 0;
}

} // namespace torvane
