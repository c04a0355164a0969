// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/TickSource.h"

#include <time.h>

namespace torvane {

uint32_t MonotonicTickSource::GetTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole milliseconds on the monotonic clock; the cast to 32 bits wraps every 2^32 ms, about
    // 49.7 days.
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

} // namespace torvane
