// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/HostSearch.h"

#include "server/hostfs/HostCalls.h"
#include "server/hostfs/HostPath.h"
#include "server/hostfs/Wildcard.h"
#include "server/hostfs/win32/WideNames.h"
#include "server/hostfs/win32/Win32Names.h"

#include <algorithm>
#include <cwchar>
#include <windows.h>

namespace torvane {

namespace {

constexpr uint32_t Excludable = faHidden | faSysFile | faVolumeId | faDirectory;

bool IsDots(const wchar_t* name)
{
    return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

SearchEntry DotsEntry(const char* dots)
{
    SearchEntry entry;
    entry.Name = dots;
    entry.Attr = faDirectory;
    return entry;
}

// Both names in the code page's bytes, as the ANSI calls gave them; the
// alias is the system's own.
SearchEntry EntryOf(const WIN32_FIND_DATAW& data)
{
    SearchEntry entry;
    entry.Name = AnsiName(data.cFileName);
    entry.ShortName = AnsiName(data.cAlternateFileName);
    entry.Attr = data.dwFileAttributes;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        entry.FullSize = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    entry.Size = int32_t(uint32_t(entry.FullSize));
    return entry;
}

// The entries the system's search finds in `directory`, in its order, less
// "." and "..". 0 or the system's error code; none found is no error here.
int FindMatches(const std::string& directory, const std::string& namePattern, std::vector<SearchEntry>& matches)
{
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(LongPath(ChildPath(directory, namePattern)).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? 0 : int(error);
    }
    do {
        if (!IsDots(data.cFileName))
            matches.push_back(EntryOf(data));
    } while (FindNextFileW(search, &data));
    const DWORD error = GetLastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : int(error);
}

} // namespace

// The system matches: letters without regard to case, "*" and "?", and
// the 8.3 alias as well as the long name. "." and ".." lead in every
// folder, a drive's root too, as on the other platforms, so that a listing
// never passes over a real entry.
int HostSearchFirst(const std::string& directory, SearchRec& rec, const std::string& namePattern, uint32_t allowed)
{
    rec = SearchRec{};
    if (!IsWindowsName(namePattern, true))
        return HostNotFound;
    if (const int error = RequireDirectory(directory))
        return error;

    std::vector<SearchEntry> matches;
    for (const char* dots : {".", ".."})
        if (MatchesPattern(namePattern, dots))
            matches.push_back(DotsEntry(dots));
    if (const int error = FindMatches(directory, namePattern, matches))
        return error;

    const uint32_t excluded = Excludable & ~allowed;
    std::erase_if(matches, [excluded](const SearchEntry& entry) { return (entry.Attr & excluded) != 0; });
    if (matches.empty())
        return HostNotFound;
    std::reverse(matches.begin(), matches.end());
    rec.pending = std::move(matches);
    rec.excluded = excluded;
    rec.open = true;
    return HostSearchNext(directory, rec);
}

// The entries were described when the system found them.
int HostSearchNext(const std::string&, SearchRec& rec)
{
    if (!rec.open)
        return ERROR_INVALID_HANDLE;
    if (rec.pending.empty())
        return ERROR_NO_MORE_FILES;
    static_cast<SearchEntry&>(rec) = std::move(rec.pending.back());
    rec.pending.pop_back();
    return 0;
}

bool DescribeHostEntry(const std::string& directory, SearchEntry& entry)
{
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(LongPath(ChildPath(directory, entry.Name)).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    entry = EntryOf(data);
    return true;
}

} // namespace torvane
