// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/HostCalls.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {

const int HostNotFound = ENOENT;
const int HostNoDrive = ENODEV;
const int HostExists = EEXIST;
const int HostInUse = EBUSY;
const int HostAccessDenied = EACCES;
const int HostBadName = EINVAL;
const int HostNotADirectory = ENOTDIR;

namespace {

// Judged by the mode as the search reports it, so that root is refused too.
bool IsReadOnly(const std::string& hostPath)
{
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0)
        return false; // a dangling link: nothing to protect
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

int RequireDirectory(const std::string& hostPath)
{
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// What entering it takes, as a chdir() would check.
int MayEnter(const std::string& hostPath)
{
    if (const int error = RequireDirectory(hostPath))
        return error;
    return ::access(hostPath.c_str(), X_OK) == 0 ? 0 : errno;
}

int MakeHostDirectory(const std::string& hostPath)
{
    return ::mkdir(hostPath.c_str(), 0777) == 0 ? 0 : errno;
}

// rmdir() refuses a link to a directory as well.
int RemoveHostDirectory(const std::string& hostPath)
{
    return ::rmdir(hostPath.c_str()) == 0 ? 0 : errno;
}

int DeleteHostFile(const std::string& hostPath)
{
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (IsReadOnly(hostPath))
        return EACCES;
    return ::unlink(hostPath.c_str()) == 0 ? 0 : errno;
}

} // namespace torvane
