// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane {

// Finds `component` in the host directory `directory` as Windows would:
// the exact name first, then a name equal but for case (the first in
// directory order), then an entry whose 8.3 alias it is. 0 and the stored
// name in `found`, or the system's error code (HostNotFound when nothing matches).
int FindEntry(const std::string& directory, const std::string& component, std::string& found);

} // namespace torvane
