// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/parallel/IdleBackoff.h"
#include "support/FakeTicks.h"

#include <gtest/gtest.h>
#include <vector>

using namespace torvane;
using namespace torvane::test;

namespace {

using Pauses = std::vector<uint32_t>;

// A back-off on a clock that moves only when the test moves it.
struct Backoff {
    explicit Backoff(uint32_t start = 0)
        : ticks(start, 0), backoff(ticks, [this](uint32_t ms) { pauses.push_back(ms); })
    {
    }
    FakeTicks ticks;
    Pauses pauses;
    IdleBackoff backoff;
};

} // namespace

TEST(IdleBackoff, PausesLongerTheLongerTheLinesHaveBeenStill)
{
    // Short pauses after 10 ms without a change, long ones after a second.
    const struct {
        uint32_t stillMs;
        Pauses pause;
    } cases[] = {{0, {}}, {9, {}}, {10, {1}}, {999, {1}}, {1000, {10}}, {24 * 3600 * 1000, {10}}};
    // Also across the wrap of the millisecond clock.
    for (const uint32_t start : {0u, 0xFFFFFF00u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "start " << start << ", still " << c.stillMs << " ms");
            Backoff b(start);
            b.backoff.Saw(0x80);
            b.ticks.now = start + c.stillMs;
            b.backoff.Saw(0x80);
            b.backoff.AfterIdleTurn();
            EXPECT_EQ(b.pauses, c.pause);
        }
    }
}

TEST(IdleBackoff, MovingLinesArePolledFlatOutAndAChangeEndsThePauses)
{
    Backoff b;
    // Lines that change every few milliseconds, for a minute.
    for (int i = 0; i < 12000; ++i) {
        b.ticks.now += 5;
        b.backoff.Saw(uint8_t(i & 1 ? 0x80 : 0x40));
        b.backoff.AfterIdleTurn();
    }
    EXPECT_EQ(b.pauses, Pauses{});

    b.ticks.now += IdleBackoff::IdleAfterMs;
    b.backoff.Saw(0x80);
    b.backoff.AfterIdleTurn();
    EXPECT_EQ(b.pauses, Pauses{IdleBackoff::LongPauseMs});
    b.backoff.Saw(0xC0);
    b.backoff.AfterIdleTurn();
    EXPECT_EQ(b.pauses, Pauses{IdleBackoff::LongPauseMs}) << "no pause once the lines have moved";
}
