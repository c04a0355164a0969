// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortFailure.h"

#include <string>

namespace torvane {

// Why the serial device at `path` could not be opened (`code` the system's
// error), with the usual fix where there is one: a device that is not
// there, one the user may not open, one another program holds (EBUSY, also
// for a lock that another program has taken).
PortFailure SerialOpenFailure(const std::string& path, int code);

} // namespace torvane
