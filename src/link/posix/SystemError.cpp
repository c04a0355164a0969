// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SystemError.h"

#include <cstring>

namespace torvane {

namespace {

// Code 0 keeps the generic text; otherwise the system's text loses trailing dots and spaces before
// the subject, if any, is put in front.
std::string DetailOf(int code, const std::string& subject)
{
    std::string description = "A call to an OS function failed";
    if (code != 0) {
        description = std::strerror(code);
        while (!description.empty() && (description.back() == '.' || description.back() == ' '))
            description.pop_back();
    }
    return subject.empty() ? description : subject + ": " + description;
}

std::string Describe(int code, const std::string& detail)
{
    // With code 0 the message carries no code line, only the detail.
    if (code == 0)
        return detail;
    return "System Error.  Code: " + std::to_string(code) + ".\n" + detail;
}

} // namespace

// DetailOf runs twice, once for the message and once for detail_, so both hold the same text.
SystemError::SystemError(int code, const std::string& subject)
    : std::runtime_error(Describe(code, DetailOf(code, subject))), code_(code), detail_(DetailOf(code, subject))
{
}

std::string SystemErrorText(int code)
{
    return std::strerror(code);
}

} // namespace torvane
