// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace torvane {

// A failed read, write or close of the transfer file, with the text the
// user sees: "File not found", "File access denied", "Too many open files",
// "Disk full", or "I/O error N".
class FileError : public std::runtime_error {
public:
    // `code` is the system's: errno, or on Windows a Win32 error code.
    explicit FileError(int code);
    // A write that stored fewer bytes than asked.
    static FileError DiskFull();
    // A file that may not be written.
    static FileError AccessDenied();

    int Code() const { return code_; }
    // No room left for what was written: the disk or the user's quota is
    // full, or the file may grow no larger.
    bool IsDiskFull() const;

private:
    int code_;
};

} // namespace torvane
