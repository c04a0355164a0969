/*
 * Asks FormatMessageA for the system's text of a Win32 error code, trims its tail, and falls back
 * to naming the code when no text is left.
 */
#include "link/win32/SystemMessage.h"

#include <windows.h>

namespace torvane {

std::string SystemMessage(unsigned long code)
{
    char text[512];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                        0, text, sizeof text, nullptr);
    // FormatMessageA returns 0 when it fails, so the message starts empty and reaches the fallback
    // below.
    std::string message(text, length);
    while (!message.empty() && (message.back() == '.' || static_cast<unsigned char>(message.back()) <= ' '))
        message.pop_back();
    if (message.empty())
        message = "Unknown error " + std::to_string(code);
    return message;
}

} // namespace torvane
