// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SystemError.h"

#include <windows.h>

namespace torvane {

namespace {

std::string DetailOf(int code, const std::string& subject)
{
    const std::string description = code != 0 ? SystemErrorText(code) : "A Win32 API function failed";
    return subject.empty() ? description : subject + ": " + description;
}

// The run-time library's text for a failed Win32 call.
std::string Describe(int code, const std::string& detail)
{
    if (code == 0)
        return detail;
    return "Win32 Error.  Code: " + std::to_string(code) + ".\n" + detail;
}

} // namespace

SystemError::SystemError(int code, const std::string& subject)
    : std::runtime_error(Describe(code, DetailOf(code, subject))), code_(code), detail_(DetailOf(code, subject))
{
}

// FormatMessage ends its text with a full stop and a line break.
std::string SystemErrorText(int code)
{
    char text[512];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        DWORD(code), 0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '.' || static_cast<unsigned char>(message.back()) <= ' '))
        message.pop_back();
    if (message.empty())
        message = "Unknown error " + std::to_string(code);
    return message;
}

} // namespace torvane
