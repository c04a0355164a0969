// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace torvane::bench {

// What /proc tells of a running process.
// User plus system CPU time so far, in seconds.
double CpuSeconds(int pid);
// Peak resident memory (VmHWM), in MiB.
double PeakResidentMiB(int pid);
// Resident memory that is the process's own (RssAnon), not pages of mapped
// files such as shared libraries, in MiB.
double ResidentAnonymousMiB(int pid);

} // namespace torvane::bench
