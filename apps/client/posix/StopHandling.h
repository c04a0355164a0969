// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <csignal>

namespace torvane {

// What the stop handler (StopSignals.cpp) and a load's part file
// (PartFile.cpp) share.

inline constexpr std::array StopSignalNumbers{SIGINT, SIGTERM, SIGHUP};

// Removes the part file a load is writing, if there is one: for a stop
// that ends the program at once. Async-signal-safe.
void RemovePendingPartFile();

} // namespace torvane
