// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ProgressPosition.h"

#include <climits>
#include <gtest/gtest.h>

using torvane::ProgressPosition;

TEST(ProgressPosition, RoundsToTheNearestWithHalvesToEven)
{
    const struct {
        int64_t count, size;
        int position;
    } cases[] = {
        {256, 255, 100}, {256, 1000, 26}, {768, 1000, 77}, {1024, 1000, 102}, {256, 100000, 0}, {1, 8, 12},
        {3, 8, 38},      {1, 200, 0},     {3, 200, 2},     {5, 1000, 0},      {15, 1000, 2},    {256, 512, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPosition(c.count, c.size), c.position) << c.count << " / " << c.size;
}

TEST(ProgressPosition, LargeGrownAndEmptyFiles)
{
    constexpr int64_t GiB = int64_t(1) << 30;
    EXPECT_EQ(ProgressPosition(GiB, 2 * GiB), 50);
    EXPECT_EQ(ProgressPosition(3 * GiB, 4 * GiB + 1000), 75);
    EXPECT_EQ(ProgressPosition(4 * GiB + 256, 4 * GiB + 1), 100);
    // Found empty, yet data came: past its size.
    EXPECT_EQ(ProgressPosition(256, 0), 100);
    // A file that grew far beyond its size still gives a position.
    EXPECT_EQ(ProgressPosition(GiB, 1), INT_MAX);
}
