// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace torvane {

// Exit statuses both programs share, as command-line tools on Linux use them.
inline constexpr int RuntimeErrorStatus = 1; // the work failed: a port, a file, the cable
inline constexpr int UsageErrorStatus = 2;   // the command line was wrong

} // namespace torvane
