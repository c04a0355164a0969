// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/win32/WideNames.h"

#include <windows.h>

namespace torvane {

// No flags: bytes the code page leaves undefined and characters it lacks
// are replaced as the ANSI calls replace them, not refused.
std::wstring WideName(std::string_view name)
{
    if (name.empty())
        return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), int(name.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), int(name.size()), wide.data(), length);
    return wide;
}

std::string AnsiName(std::wstring_view name)
{
    if (name.empty())
        return {};
    const int length = WideCharToMultiByte(CP_ACP, 0, name.data(), int(name.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, name.data(), int(name.size()), ansi.data(), length, nullptr, nullptr);
    return ansi;
}

std::wstring LongPath(const std::string& hostPath)
{
    if (hostPath.starts_with("\\\\?\\"))
        return WideName(hostPath);
    if (hostPath.starts_with("\\\\"))
        return L"\\\\?\\UNC\\" + WideName(std::string_view(hostPath).substr(2));
    return L"\\\\?\\" + WideName(hostPath);
}

} // namespace torvane
