#pragma once

#include <string>

namespace torvane {

// The host system's calls under the host layer, on host paths: POSIX in
// HostCalls.cpp, Win32 in win32/HostCalls.cpp. Error codes are the
// system's own (errno, or a Win32 error code).

// The codes the host layer tests for: nothing of that name, no such drive.
extern const int HostNotFound;
extern const int HostNoDrive;

// 0 when `hostPath` is a directory (or a link to one), else an error code.
int RequireDirectory(const std::string& hostPath);
// A directory that a change of the current one may enter.
bool MayEnter(const std::string& hostPath);
// Each refused as Windows refuses it: an existing name, a directory that is
// not empty, a directory or a read-only file to delete (read-only judged
// from the file itself, so that root is refused as well).
bool MakeHostDirectory(const std::string& hostPath);
bool RemoveHostDirectory(const std::string& hostPath);
bool DeleteHostFile(const std::string& hostPath);

} // namespace torvane
