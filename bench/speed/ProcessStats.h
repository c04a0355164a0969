#pragma once

#include <cstdint>

namespace torvane::bench {

// What /proc tells of a running process.
// User plus system CPU time so far, in seconds.
double CpuSeconds(int pid);
// Peak resident memory (VmHWM), in MiB.
double PeakResidentMiB(int pid);

} // namespace torvane::bench
