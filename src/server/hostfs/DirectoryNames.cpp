#include "server/hostfs/DirectoryNames.h"

#include "server/hostfs/NameCase.h"
#include "server/hostfs/ShortName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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

int ReadNames(const std::string& hostPath, std::vector<SortKey>& keys)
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
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            keys.push_back({UpperAscii(entry->d_name), entry->d_name});
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
}

} // namespace

int ReadDirectoryNames(const std::string& hostPath, std::vector<DirectoryName>& names)
{
    std::vector<SortKey> keys;
    if (const int error = ReadNames(hostPath, keys))
        return error;
    std::sort(keys.begin(), keys.end());

    std::vector<std::string> sorted;
    sorted.reserve(keys.size());
    for (auto& key : keys)
        sorted.push_back(std::move(key.name));
    std::vector<std::string> aliases = ShortNamesFor(sorted);

    names.clear();
    names.reserve(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        names.push_back({std::move(sorted[i]), std::move(aliases[i])});
    return 0;
}

} // namespace torvane
