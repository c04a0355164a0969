// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/ConsoleOperator.h"
#include "support/MemoryOutput.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

TEST(ConsoleOperator, LinesThatWaitGoOutAtTheNextMessageTurn)
{
    // The output takes 16 bytes, so LogLine gets only "Waiting for comm" out; the other 16, "and
    // from C64...\n", wait in the backlog until the next ProcessMessages, which returns false
    // while stop stays false.
    MemoryOutput output(16);
    LineBacklog lines(output, "\n");
    const std::atomic<bool> stop{false};
    ConsoleOperator op(lines, 0, true, false, stop);
    op.LogLine("Waiting for command from C64...");
    EXPECT_EQ(output.Read(), "Waiting for comm");
    EXPECT_FALSE(op.ProcessMessages());
    EXPECT_EQ(output.Read(), "and from C64...\n");
}
