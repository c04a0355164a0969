// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// The program's names and host paths are bytes in the system's ANSI code
// page, as the ANSI calls (CreateFileA ...) take and give them; only the
// wide calls reach past MAX_PATH. These convert as the ANSI calls do, so
// that a name means the same either way: a character the code page lacks
// comes back as the ANSI calls would give it ("?" or a look-alike).
std::wstring WideName(std::string_view name);
std::string AnsiName(std::wstring_view name);

// A host path as the wide calls take it: with the "\\?\" prefix, so that
// the system takes every name as it stands ("con" is a file there, not the
// console), no folder above the path's own can be reached through it, and
// the path may be as long as the system allows (32,767 characters).
std::wstring LongPath(const std::string& hostPath);

} // namespace torvane
