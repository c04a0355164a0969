/*
 * Builds the message of a SystemError from an errno value and gives callers the system's error
 * text and the current errno.
 */
#include "link/SystemError.h"

#include <cerrno>
#include <cstring>

namespace torvane {

namespace {

std::string Describe(int code)
{
    // Code 0 has no system text, so a generic line stands in for it.
    if (code == 0)
        return "A call to an OS function failed";
    std::string description = std::strerror(code);
    // Trailing full stops and spaces are cut so the message ends on the description itself.
    while (!description.empty() && (description.back() == '.' || description.back() == ' '))
        description.pop_back();
    return "System Error.  Code: " + std::to_string(code) + ".\n" + description;
}

} // namespace

SystemError::SystemError(int code) : std::runtime_error(Describe(code)), code_(code) {}

std::string SystemErrorText(int code)
{
    return std::strerror(code);
}

int LastSystemError()
{
    return errno;
}

} // namespace torvane
