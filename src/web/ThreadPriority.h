// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace torvane {

// Lowers the calling thread's priority below the server loop's, for the
// page's threads: on a busy machine the cable's turnaround goes first and
// a page's listing waits. Threads it makes afterwards inherit the lower
// priority. Where the system refuses, the thread stays as it was.
void LowerThisThreadsPriority();

} // namespace torvane
