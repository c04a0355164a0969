// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace torvane {

// A millisecond counter that wraps at 2^32; time limits are computed with
// 32-bit wrap-around arithmetic, so any starting value works.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t GetTickCount() = 0;
};

// The system's millisecond count: CLOCK_MONOTONIC cut to 32 bits, on
// Windows GetTickCount.
class MonotonicTickSource final : public TickSource {
public:
    uint32_t GetTickCount() override;
};

} // namespace torvane
