// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace torvane {

// Asked when a file does not answer (a signal has interrupted a read or
// write): true when the user has asked to stop.
using StopCheck = std::function<bool()>;

} // namespace torvane
