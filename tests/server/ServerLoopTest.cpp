// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/Peer.h"
#include "support/ByteLiterals.h"
#include "support/ServerHarness.h"
#include "support/SessionLog.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// A lone 0x10 is answered with its bitwise complement, 0xEF, and then the server waits for a
// request packet that never arrives.
TEST(ServerLoop, AttentionIsEchoedAndAMissingRequestTimesOut)
{
    ServerHarness h;
    h.Feed(Bytes({0x10}));
    h.RunUntilQuiet();

    EXPECT_EQ(h.Port().output, Bytes({0xEF}));
    EXPECT_EQ(h.op.log, SessionLog({"Action", "TimeOut error", Waiting}));
    EXPECT_EQ(h.op.statuses, (Lines{StatusText("Waiting..."), StatusText("Waiting...")}));
    // The progress bar is reset to 0 twice, once on each return to waiting, and stays disabled
    // throughout.
    EXPECT_EQ(h.op.progress, (std::vector<int>{0, 0}));
    EXPECT_FALSE(h.op.progressEnabled);
    EXPECT_EQ(h.server.CurrentState(), ssWaitCommand);
}

TEST(ServerLoop, OtherCommandBytesAreEchoedAndIgnored)
{
    ServerHarness h;
    // None of these bytes is 0x10, so each is only echoed as its complement: 0x41 gives 0xBE, 0x00
    // gives 0xFF and 0xFF gives 0x00.
    h.Feed(Bytes({0x41, 0x00, 0xFF}));
    h.RunUntilQuiet();

    EXPECT_EQ(h.Port().output, Bytes({0xBE, 0xFF, 0x00}));
    EXPECT_EQ(h.op.log, SessionLog({"Action", Waiting, "Action", Waiting, "Action", Waiting}));
}

TEST(ServerLoop, BadHeaderIsLoggedAndItsPayloadReadAsCommandBytes)
{
    ServerHarness h;
    auto request = Peer::Encode(ptLoad, Bytes({'a', 'b'}));
    // Flipping byte 2 breaks the header check, so the packet is rejected before its payload is
    // read.
    request[2] ^= 0xFF;
    h.Feed(Bytes({0x10}));
    h.Feed(request);
    h.RunUntilQuiet();

    const uint8_t crc = request[5];
    // The three bytes after the damaged header are taken one by one as command bytes and echoed
    // complemented: 'a' (0x61) gives 0x9E, 'b' (0x62) gives 0x9D, and request[5] gives ~crc.
    EXPECT_EQ(h.Port().output, Bytes({0xEF, 0x9E, 0x9D, uint8_t(~crc)}));
    EXPECT_EQ(h.op.log, SessionLog({"Action", "Header CRC error!!", Waiting, "Action", Waiting, "Action", Waiting,
                                    "Action", Waiting}));
}

TEST(ServerLoop, BadPayloadIsLoggedAsHeaderErrorAndConsumed)
{
    ServerHarness h;
    auto request = Peer::Encode(ptSave, Bytes({'x'}));
    // Only the payload's final byte is damaged, yet it is still logged as a header error, and no
    // byte of the packet is echoed afterwards.
    request.back() ^= 0x01;
    h.Feed(Bytes({0x10}));
    h.Feed(request);
    h.RunUntilQuiet();

    EXPECT_EQ(h.Port().output, Bytes({0xEF}));
    EXPECT_EQ(h.op.log, SessionLog({"Action", "Header CRC error!!", Waiting}));
}

TEST(ServerLoop, PacketThatIsNotARequestGetsNoReply)
{
    ServerHarness h;
    h.Feed(Bytes({0x10}));
    // Type 0x04 is not a request, so nothing is sent beyond the echo and the run ends like the
    // timeout case.
    h.FeedPacket(0x04, Bytes({1, 2}));
    h.RunUntilQuiet();

    EXPECT_EQ(h.Port().output, Bytes({0xEF}));
    EXPECT_EQ(h.op.log, SessionLog({"Action", "TimeOut error", Waiting}));
}

// A ping ends its transaction so: the next 0x10 opens a transaction at
// once, with no time limit run out in between.
TEST(ServerLoop, CancelInPlaceOfARequestEndsTheTransactionSilently)
{
    ServerHarness h;
    h.Feed(Bytes({0x10}));
    h.FeedPacket(ptCancel);
    h.Feed(Bytes({0x10}));
    h.FeedPacket(ptCancel);
    h.RunUntilQuiet();

    EXPECT_EQ(h.Port().output, Bytes({0xEF, 0xEF}));
    // Written out in full rather than through SessionLog, so the port's opening line and the
    // closing " terminated!" line are checked as well.
    EXPECT_EQ(h.op.log,
              (Lines{"Initialising port COM1", Waiting, "Action", Waiting, "Action", Waiting, " terminated!"}));
}

TEST(ServerLoop, StartLocksTheControlsAndEndsByClosingTheWindow)
{
    ServerHarness h;
    bool lockedWhileServing = false;
    // Runs once the fed input is used up; it records whether both controls are locked at that
    // moment, then asks for an abort so the loop ends.
    h.Port().onEmpty = [&] {
        lockedWhileServing = !h.op.startEnabled && !h.op.portChoiceEnabled;
        h.link.AbortRequested = true;
    };
    h.RunUntilQuiet();

    EXPECT_TRUE(lockedWhileServing);
    EXPECT_TRUE(h.op.startEnabled);
    EXPECT_FALSE(h.op.portChoiceEnabled) << "the port choice stays locked";
    EXPECT_TRUE(h.op.closed);
    EXPECT_EQ(h.op.log.back(), Terminated);
    EXPECT_EQ(h.Port().output, Bytes({})) << "an abort during the command wait sends nothing";
}

TEST(ServerLoop, FrontEndWithoutProgressBarOrControlsIsServedAllTheSame)
{
    ServerHarness h;
    // A second Server built only from h.op, sharing the harness's link, packets and files, so its
    // log lands in the same place.
    Server console(ServerOperator{h.op, h.op}, h.link, h.packets, h.files);
    h.Feed(Bytes({0x41}));
    EXPECT_TRUE(console.Start());

    EXPECT_EQ(h.op.log, SessionLog({"Action", Waiting}));
    EXPECT_TRUE(h.op.progress.empty());
    EXPECT_FALSE(h.op.closed);
}
