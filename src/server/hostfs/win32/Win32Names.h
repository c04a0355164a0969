#pragma once

#include <string>
#include <string_view>

namespace torvane {

// A host path as the Win32 calls take it: with the "\\?\" prefix, so that
// the system takes every name as it stands ("con" is a file there, not the
// console) and no folder above the path's own can be reached through it.
std::string LongPath(const std::string& hostPath);

// One component that Windows accepts as a name: no separator, colon (which
// would name a stream), quote, "<", ">", "|" or control character, no blank
// or full stop at the end, and not a device's name ("nul", "com1.prg").
// "*" and "?" only where `wildcards` are allowed, as in a search pattern.
bool IsWindowsName(std::string_view component, bool wildcards);

} // namespace torvane
