// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/TickSource.h"

namespace torvane::test {

// Each reading of the clock returns the current value and then advances it
// by `step` ms, so a wait loop that reads it once per turn sees time pass.
class FakeTicks final : public TickSource {
public:
    explicit FakeTicks(uint32_t start = 0, uint32_t step = 1) : now(start), step(step) {}
    uint32_t GetTickCount() override
    {
        const uint32_t value = now;
        now += step;
        return value;
    }

    uint32_t now;
    uint32_t step;
};

} // namespace torvane::test
