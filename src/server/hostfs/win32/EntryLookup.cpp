// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/EntryLookup.h"

#include "server/hostfs/HostPath.h"
#include "server/hostfs/win32/WideNames.h"
#include "server/hostfs/win32/Win32Names.h"

#include <windows.h>

namespace torvane {

// The system matches without regard to case and by the 8.3 alias, and
// reports the entry's stored long name whichever way it was found.
int FindEntry(const std::string& directory, const std::string& component, std::string& found)
{
    if (!IsWindowsName(component, false))
        return ERROR_INVALID_NAME;
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(LongPath(ChildPath(directory, component)).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return int(GetLastError());
    FindClose(search);
    found = AnsiName(data.cFileName);
    return 0;
}

} // namespace torvane
