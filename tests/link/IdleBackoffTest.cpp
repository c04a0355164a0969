#include "link/parallel/IdleBackoff.h"

#include <gtest/gtest.h>
#include <vector>

using namespace torvane;

TEST(IdleBackoff, PausesBrieflyOnlyOnceTheLinesHaveBeenStillForAWhile)
{
    int64_t now = 0;
    std::vector<int64_t> pauses;
    IdleBackoff backoff([&] { return now; }, [&](int64_t us) { pauses.push_back(us); });

    // Lines that keep moving: flat out, however long it lasts.
    for (int i = 0; i < 100; ++i) {
        now += 1000;
        backoff.Saw(uint8_t(i & 1 ? 0x80 : 0x40));
        backoff.AfterIdleTurn();
    }
    EXPECT_TRUE(pauses.empty());

    // Still lines: no pause until they have been still for a while, then a
    // pause of at most a millisecond after every idle turn.
    const int64_t stillFrom = now;
    while (now - stillFrom < IdleBackoff::StillAfterUs) {
        backoff.Saw(0x40);
        backoff.AfterIdleTurn();
        now += 100;
    }
    EXPECT_TRUE(pauses.empty());
    for (int i = 0; i < 3; ++i) {
        backoff.Saw(0x40);
        backoff.AfterIdleTurn();
    }
    ASSERT_EQ(pauses.size(), 3u);
    EXPECT_LE(pauses[0], 1000);

    // A change brings the fast polling back at once.
    backoff.Saw(0x80);
    backoff.AfterIdleTurn();
    EXPECT_EQ(pauses.size(), 3u);
}
