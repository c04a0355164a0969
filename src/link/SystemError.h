#pragma once

#include <stdexcept>
#include <string>

namespace torvane {

// A failed operating-system call, with the text the user sees:
// "System Error.  Code: N.\n<description>" for an errno code, on Windows
// "Win32 Error.  Code: N.\n<description>" for a Win32 error code.
class SystemError : public std::runtime_error {
public:
    explicit SystemError(int code);
    int Code() const { return code_; }

private:
    int code_;
};

// The system's own words for one of its error codes (errno, or on Windows
// a Win32 or Winsock error code), without a full stop at the end.
std::string SystemErrorText(int code);
// The code of the calling thread's last failed system call.
int LastSystemError();

} // namespace torvane
