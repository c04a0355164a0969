#include "server/hostfs/HostCalls.h"

#include "server/hostfs/win32/WideNames.h"

#include <windows.h>

namespace torvane {

const int HostNotFound = ERROR_FILE_NOT_FOUND;
const int HostNoDrive = ERROR_INVALID_DRIVE;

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

bool MayEnter(const std::string& hostPath)
{
    return RequireDirectory(hostPath) == 0;
}

bool MakeHostDirectory(const std::string& hostPath)
{
    return CreateDirectoryW(LongPath(hostPath).c_str(), nullptr) != 0;
}

bool RemoveHostDirectory(const std::string& hostPath)
{
    return RemoveDirectoryW(LongPath(hostPath).c_str()) != 0;
}

// DeleteFileW refuses a read-only file itself; the attribute is checked here
// as well, so that the rule holds where the system does not enforce it (Wine
// run by root).
bool DeleteHostFile(const std::string& hostPath)
{
    const DWORD attributes = AttributesOf(hostPath);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return false;
    return DeleteFileW(LongPath(hostPath).c_str()) != 0;
}

} // namespace torvane
