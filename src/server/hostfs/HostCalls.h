// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane {

// The host system's calls under the host layer, on host paths: POSIX in
// HostCalls.cpp, Win32 in win32/HostCalls.cpp. Error codes are the
// system's own (errno, or a Win32 error code).

// The codes the host layer tests for or gives itself: nothing of that
// name, no such drive, the name exists, the entry is in use (a drive's
// root or current folder), access denied (a read-only file), a name the
// system would not take.
extern const int HostNotFound;
extern const int HostNoDrive;
extern const int HostExists;
extern const int HostInUse;
extern const int HostAccessDenied;
extern const int HostBadName;
extern const int HostNotADirectory;

// 0 when `hostPath` is a directory (or a link to one), else an error code.
int RequireDirectory(const std::string& hostPath);
// 0 when `hostPath` is a directory that a change of the current one may
// enter, else an error code.
int MayEnter(const std::string& hostPath);
// Each refused as Windows refuses it: an existing name, a directory that is
// not empty, a directory or a read-only file to delete (read-only judged
// from the file itself, so that root is refused as well). 0 or an error
// code.
int MakeHostDirectory(const std::string& hostPath);
int RemoveHostDirectory(const std::string& hostPath);
int DeleteHostFile(const std::string& hostPath);

} // namespace torvane
