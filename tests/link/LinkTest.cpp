// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Link.h"
#include "support/AbortAtTurn.h"
#include "support/FakeTicks.h"
#include "support/MemoryPort.h"
#include "support/RecordingOperator.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// A link on an opened in-memory port; the fake clock advances 1 ms per
// reading, and the link reads it once per wait turn.
struct LinkFixture : ::testing::Test {
    // Every test starts with COM1 already open; the turn count is reset so that the turns spent
    // opening it are not counted.
    LinkFixture() : link(op, ticks, opener)
    {
        EXPECT_TRUE(link.OpenPort("COM1"));
        op.messageTurns = 0;
    }

    // Valid only after an open through `opener` has succeeded.
    MemoryPort& Port() { return *opener.port; }

    RecordingOperator op;
    // Starts at 0 and steps 1 ms per reading, so wait turn k sees k ms elapsed.
    FakeTicks ticks{0, 1};
    MemoryPortOpener opener;
    Link link;
};

} // namespace

TEST_F(LinkFixture, ReceiveReturnsWaitingByteInFirstTurn)
{
    Port().input = {0x42};
    link.TimeoutMs = 1000;
    EXPECT_EQ(link.ReceiveByte(), 0x42);
    EXPECT_FALSE(link.TimedOut);
    EXPECT_EQ(op.messageTurns, 1);
}

TEST_F(LinkFixture, TimeLimitIsStrictlyGreaterAndCoversWholeByte)
{
    struct Case {
        const char* name;
        uint32_t start;
        bool changeLimitMidway;
    };
    // The wrap case starts 512 ms before the 32-bit counter overflows, so the 1001 ms wait crosses
    // it: 0xFFFFFE00 + 1001 wraps to 0x1E9.
    for (const Case& c : {Case{"plain", 0, false}, Case{"counter wraps", 0xFFFFFE00u, false},
                          Case{"limit changed during the byte", 0, true}}) {
        SCOPED_TRACE(c.name);
        ticks.now = c.start;
        op.messageTurns = 0;
        // In the midway case the limit drops to 5 ms at turn 10, yet the count must still reach
        // 1001: the 1000 ms limit in force when the byte began governs the whole byte.
        op.onMessages = [&] {
            if (c.changeLimitMidway && op.messageTurns == 10)
                link.TimeoutMs = 5;
        };
        link.TimeoutMs = 1000;
        link.ReceiveByte();
        // Turn k sees k ms elapsed: 1000 is not over the limit, 1001 is.
        EXPECT_TRUE(link.TimedOut);
        EXPECT_EQ(op.messageTurns, 1001);
    }
}

TEST_F(LinkFixture, ByteInTheTurnThatTimesOutIsReturnedButTimedOut)
{
    // The byte appears only in turn 1001, the turn that finds the limit passed; it is still
    // returned, with TimedOut set.
    op.onMessages = [&] {
        if (op.messageTurns == 1001)
            Port().input = {0x99};
    };
    link.TimeoutMs = 1000;
    EXPECT_EQ(link.ReceiveByte(), 0x99);
    EXPECT_TRUE(link.TimedOut);
}

TEST_F(LinkFixture, NoLimitWaitsUntilAbort)
{
    // With TimeoutMs at 0 there is no limit, so only the abort raised at turn 50000 ends the wait.
    AbortAtTurn(op, link, 50000);
    link.TimeoutMs = 0;
    link.ReceiveByte();
    EXPECT_FALSE(link.TimedOut);
    EXPECT_TRUE(link.AbortRequested);
    EXPECT_EQ(op.messageTurns, 50000);
}

TEST_F(LinkFixture, SendWritesAfterOneTurn)
{
    link.TimeoutMs = 1000;
    link.SendByte(0xEF);
    EXPECT_EQ(Port().output, std::vector<uint8_t>{0xEF});
    EXPECT_EQ(op.messageTurns, 1);
}

TEST_F(LinkFixture, SendGivesUpBeforeWritingWhenAbortedOrAlreadyLate)
{
    link.AbortRequested = true;
    link.SendByte(0x01);
    EXPECT_EQ(op.messageTurns, 1);
    EXPECT_FALSE(link.TimedOut);

    link.AbortRequested = false;
    // With a 2000 ms step, the first reading is already past the 1000 ms limit, so nothing is
    // written.
    ticks.step = 2000; // the first turn already finds the limit passed
    link.TimeoutMs = 1000;
    link.SendByte(0x02);
    EXPECT_TRUE(link.TimedOut);
    EXPECT_TRUE(Port().output.empty());
}

TEST_F(LinkFixture, SendRetriesIgnoreTheClockButStopOnAbort)
{
    // Each refused write costs one turn: 1 turn before writing plus 3000 refusals, about 3000 ms
    // on the fake clock, yet no time-out.
    Port().refuseWrites = 3000; // held back by CTS well past the limit
    link.TimeoutMs = 1000;
    link.SendByte(0x55);
    EXPECT_EQ(Port().output, std::vector<uint8_t>{0x55});
    EXPECT_FALSE(link.TimedOut);
    EXPECT_EQ(op.messageTurns, 1 + 3000);

    Port().refuseWrites = 1000000;
    op.messageTurns = 0;
    // The second byte stays unwritten: only the abort at turn 20 ends the retries.
    AbortAtTurn(op, link, 20);
    link.SendByte(0x66);
    EXPECT_EQ(Port().output, std::vector<uint8_t>{0x55});
    EXPECT_EQ(op.messageTurns, 20);
}

TEST(LinkPort, OpensThePortByNameAndReportsAFailure)
{
    RecordingOperator op;
    FakeTicks ticks;
    MemoryPortOpener opener;
    Link link(op, ticks, opener);

    // A failed open still records the requested name and leaves the log empty.
    opener.fail = true;
    EXPECT_FALSE(link.OpenPort("COM3"));
    EXPECT_EQ(link.PortName, "COM3");
    EXPECT_EQ(opener.opened, std::vector<std::string>{"COM3"});
    EXPECT_TRUE(op.log.empty()) << "the caller logs the failure";
}

TEST_F(LinkFixture, StopAskedForAtTheMessagePumpRaisesAbortRequested)
{
    // Stop is asked for only at turn 3; the receive has no limit, so that request alone ends it.
    op.onMessages = [this] { op.stopRequested = op.messageTurns == 3; };
    link.TimeoutMs = 0;
    link.ReceiveByte();
    EXPECT_TRUE(link.AbortRequested);
    EXPECT_EQ(op.messageTurns, 3);
}
