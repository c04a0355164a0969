// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/FileError.h"

#include <cerrno>
#include <string>

namespace torvane {

namespace {

std::string Describe(int errnoCode)
{
    switch (errnoCode) {
    case ENOENT: return "File not found";
    case EACCES:
    case EPERM: return "File access denied";
    case EMFILE: return "Too many open files";
    case ENOSPC: return "Disk full";
    // Other codes are shown by number.
    default: return "I/O error " + std::to_string(errnoCode);
    }
}

} // namespace

FileError::FileError(int errnoCode) : std::runtime_error(Describe(errnoCode)), code_(errnoCode) {}

bool FileError::IsDiskFull() const
{
    // A quota or a file size limit that is reached is treated the same as a full disk.
    return code_ == ENOSPC || code_ == EDQUOT || code_ == EFBIG;
}

// ENOSPC is the code that IsDiskFull and Describe both know as a full disk.
FileError FileError::DiskFull()
{
    return FileError(ENOSPC);
}

FileError FileError::AccessDenied()
{
    return FileError(EACCES);
}

} // namespace torvane
