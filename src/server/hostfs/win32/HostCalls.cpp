// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/HostCalls.h"

#include "server/hostfs/win32/WideNames.h"

#include <windows.h>

namespace torvane {

const int HostNotFound = ERROR_FILE_NOT_FOUND;
const int HostNoDrive = ERROR_INVALID_DRIVE;
const int HostExists = ERROR_ALREADY_EXISTS;
const int HostInUse = ERROR_BUSY;
const int HostAccessDenied = ERROR_ACCESS_DENIED;
const int HostBadName = ERROR_INVALID_NAME;
const int HostNotADirectory = ERROR_DIRECTORY;

namespace {

DWORD AttributesOf(const std::string& hostPath)
{
    return GetFileAttributesW(LongPath(hostPath).c_str());
}

} // namespace

int RequireDirectory(const std::string& hostPath)
{
    const DWORD attributes = AttributesOf(hostPath);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return int(GetLastError());
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ERROR_DIRECTORY;
}

int MayEnter(const std::string& hostPath)
{
    return RequireDirectory(hostPath);
}

int MakeHostDirectory(const std::string& hostPath)
{
    return CreateDirectoryW(LongPath(hostPath).c_str(), nullptr) != 0 ? 0 : int(GetLastError());
}

int RemoveHostDirectory(const std::string& hostPath)
{
    return RemoveDirectoryW(LongPath(hostPath).c_str()) != 0 ? 0 : int(GetLastError());
}

// DeleteFileW refuses a read-only file itself; the attribute is checked here
// as well, so that the rule holds where the system does not enforce it (Wine
// run by root).
int DeleteHostFile(const std::string& hostPath)
{
    const DWORD attributes = AttributesOf(hostPath);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return int(GetLastError());
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return ERROR_ACCESS_DENIED;
    return DeleteFileW(LongPath(hostPath).c_str()) != 0 ? 0 : int(GetLastError());
}

} // namespace torvane
