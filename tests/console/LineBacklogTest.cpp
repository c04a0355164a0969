// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/LineBacklog.h"
#include "support/MemoryOutput.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

std::string Numbered(int number)
{
    return "line " + std::to_string(number);
}

// Lets the reader read until the backlog is empty; what it read.
std::string ReadUntilTaken(MemoryOutput& output, LineBacklog& lines)
{
    std::string read = output.Read();
    while (lines.Waiting()) {
        lines.Drain();
        read += output.Read();
    }
    return read;
}

} // namespace

TEST(LineBacklog, AReaderThatKeepsUpGetsEachLineAtOnce)
{
    MemoryOutput output;
    LineBacklog lines(output, "\r\n");
    lines.Write("Action");
    EXPECT_EQ(output.Read(), "Action\r\n");
    EXPECT_FALSE(lines.Waiting());
}

// A pipe of 10 bytes and a backlog of 32: lines 1 to 6 fit, the rest are
// dropped until the reader has taken the backlog, and then counted.
TEST(LineBacklog, OverflowDropsLinesAndSaysHowManyOnceTheReaderIsBack)
{
    MemoryOutput output(10);
    LineBacklog lines(output, "\n", 32);
    for (int number = 1; number <= 20; ++number)
        lines.Write(Numbered(number));
    EXPECT_TRUE(lines.Waiting());

    std::string read = output.Read();
    lines.Drain();
    ASSERT_TRUE(lines.Waiting());
    // Still dropped: the reader has not yet taken all that waits.
    lines.Write(Numbered(21));
    read += ReadUntilTaken(output, lines);
    lines.Write(Numbered(22));
    read += output.Read();

    EXPECT_EQ(read, "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\n"
                    "15 lines dropped: the output was not being read\nline 22\n");
}

TEST(LineBacklog, OneLineDroppedIsCountedInTheSingular)
{
    MemoryOutput output(4);
    LineBacklog lines(output, "\n", 16);
    for (int number = 1; number <= 3; ++number)
        lines.Write(Numbered(number));
    EXPECT_EQ(ReadUntilTaken(output, lines), "line 1\nline 2\n1 line dropped: the output was not being read\n");
}

TEST(LineBacklog, ALineLongerThanTheLimitStillGoesOutAlone)
{
    MemoryOutput output(4);
    LineBacklog lines(output, "\n", 8);
    const std::string longLine(20, 'x');
    lines.Write(longLine);
    lines.Write("y");
    EXPECT_EQ(ReadUntilTaken(output, lines), longLine + "\n1 line dropped: the output was not being read\n");
}

TEST(LineBacklog, AReaderThatHasGoneLosesLinesInsteadOfKeepingThem)
{
    MemoryOutput output;
    output.gone = true;
    LineBacklog lines(output, "\n", 8);
    for (int number = 1; number <= 5; ++number)
        lines.Write(Numbered(number));
    EXPECT_FALSE(lines.Waiting());
    output.gone = false;
    lines.Write("back");
    EXPECT_EQ(output.Read(), "back\n") << "no notice: nothing was dropped for want of room";
}
