#pragma once

#include <stdexcept>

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

} // namespace torvane
