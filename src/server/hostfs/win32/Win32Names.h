// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace torvane {

// One component that Windows accepts as a name: no separator, colon (which
// would name a stream), quote, "<", ">", "|" or control character, no blank
// or full stop at the end, not a device's name ("nul", "com1.prg"), and no
// more than the 255 characters a file system keeps of a name.
// "*" and "?" only where `wildcards` are allowed, as in a search pattern.
bool IsWindowsName(std::string_view component, bool wildcards);

} // namespace torvane
