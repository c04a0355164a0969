// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/FileMove.h"

#include "server/hostfs/win32/WideNames.h"

#include <windows.h>

namespace torvane {

// Without MOVEFILE_REPLACE_EXISTING the system refuses an existing `to`;
// MOVEFILE_COPY_ALLOWED copies a file to another volume and removes `from`
// only once the copy is complete.
int MoveNoReplace(const std::string& from, const std::string& to)
{
    if (MoveFileExW(LongPath(from).c_str(), LongPath(to).c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        return 0;
    return int(GetLastError());
}

} // namespace torvane
