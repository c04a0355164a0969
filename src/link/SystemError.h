// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace torvane {

// A failed operating-system call, with the text the user sees:
// "System Error.  Code: N.\n<description>", or with what it failed on
// "System Error.  Code: N.\n<subject>: <description>"; on Windows "Win32
// Error" and a Win32 error code.
class SystemError : public std::runtime_error {
public:
    explicit SystemError(int code, const std::string& subject = {});
    int Code() const { return code_; }
    // The text without its first line: "/dev/null is not a serial port:
    // Inappropriate ioctl for device".
    const std::string& Detail() const { return detail_; }

private:
    int code_;
    std::string detail_;
};

// The system's own words for one of its error codes (errno, or on Windows
// a Win32 or Winsock error code), without a full stop at the end.
std::string SystemErrorText(int code);

} // namespace torvane
