// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/TransferFigures.h"

#include <gtest/gtest.h>

using namespace torvane;

TEST(TransferFigures, ProgressOfARunningTransfer)
{
    const struct {
        uint64_t bytes, total;
        double seconds;
        const char* text;
    } cases[] = {
        {0, 4800, 0.0, "0 of 4800 bytes (0%)"},
        {1200, 4800, 0.125, "1200 of 4800 bytes (25%), 9.6 kB/s, 0.4 s left"},
        {4800, 4800, 0.5, "4800 of 4800 bytes (100%), 9.6 kB/s"},
        // A file that grew while it was sent: never past 100 per cent.
        {5000, 4800, 0.5, "5000 of 4800 bytes (100%), 10.0 kB/s"},
        // A load: the C64's side does not know the total.
        {1200, 0, 0.125, "1200 bytes, 9.6 kB/s"},
        {1200, 0, 0.0, "1200 bytes"},
        // Long enough for minutes: 190000 bytes to go at 1 kB/s.
        {10000, 200000, 10.0, "10000 of 200000 bytes (5%), 1.0 kB/s, 3:10 min left"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ProgressFigures(row.bytes, row.total, row.seconds), row.text);
}

TEST(TransferFigures, SummaryAndDurations)
{
    EXPECT_EQ(SummaryFigures(4800, 0.5), "4800 bytes in 0.5 s, 9.6 kB/s");
    EXPECT_EQ(SummaryFigures(0, 0.0), "0 bytes in 0.0 s");
    EXPECT_EQ(SummaryFigures(202752, 19.8), "202752 bytes in 19.8 s, 10.2 kB/s");

    const struct {
        double seconds;
        const char* text;
    } durations[] = {{0.04, "0.0 s"},     {4.25, "4.2 s"},    {59.9, "59.9 s"},
                     {59.96, "1:00 min"}, {65.4, "1:05 min"}, {3600.0, "60:00 min"}};
    for (const auto& row : durations)
        EXPECT_EQ(Duration(row.seconds), row.text) << row.seconds;
}
