// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/FileError.h"

#include <string>
#include <windows.h>

namespace torvane {

namespace {

// The run-time library's texts for the Win32 error codes of file I/O.
std::string Describe(int code)
{
    // Both missing-file codes share one text and both disk-full codes another; any other code is
    // shown by number, so 33 gives "I/O error 33".
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "File not found";
    case ERROR_ACCESS_DENIED: return "File access denied";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "Disk full";
    default: return "I/O error " + std::to_string(code);
    }
}

} // namespace

// The message is fixed from the code here; code_ is kept for IsDiskFull.
FileError::FileError(int code) : std::runtime_error(Describe(code)), code_(code) {}

bool FileError::IsDiskFull() const
{
    // Either disk-full code counts, matching the texts in Describe.
    return code_ == ERROR_DISK_FULL || code_ == ERROR_HANDLE_DISK_FULL;
}

FileError FileError::DiskFull()
{
    return FileError(ERROR_DISK_FULL);
}

FileError FileError::AccessDenied()
{
    return FileError(ERROR_ACCESS_DENIED);
}

} // namespace torvane
