#pragma once

#include <string>

namespace torvane {

// Creates a new, empty file beside `out` under a name of its own, with the
// permissions a file made there would get; returns its path, or "" when
// none can be made. POSIX here, Win32 in win32/PartFile.cpp.
std::string CreatePartFile(const std::string& out);

} // namespace torvane
