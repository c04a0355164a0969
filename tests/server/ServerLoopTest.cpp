#include "peer/Peer.h"
#include "support/ByteLiterals.h"
#include "support/ServerHarness.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

using Lines = std::vector<std::string>;

const std::string Waiting = "Waiting for command from C64...";

} // namespace

TEST(ServerLoop, AttentionIsEchoedAndAMissingRequestTimesOut)
{
    ServerHarness h;
    h.Feed(Bytes({0x10}));
    h.RunUntilQuiet();

    EXPECT_EQ(h.Port().output, Bytes({0xEF}));
    EXPECT_EQ(h.op.log, (Lines{"Initialising port COM1", Waiting, "Action", "TimeOut error", Waiting, " terminated!"}));
    EXPECT_EQ(h.op.statuses, (Lines{"Torvane V5.2 Waiting...", "Torvane V5.2 Waiting..."}));
    EXPECT_EQ(h.op.progress, (std::vector<int>{0, 0}));
    EXPECT_FALSE(h.op.progressEnabled);
    EXPECT_EQ(h.server.State, ssWaitCommand);
}

TEST(ServerLoop, OtherCommandBytesAreEchoedAndIgnored)
{
    ServerHarness h;
    h.Feed(Bytes({0x41, 0x00, 0xFF}));
    h.RunUntilQuiet();

    EXPECT_EQ(h.Port().output, Bytes({0xBE, 0xFF, 0x00}));
    EXPECT_EQ(h.op.log, (Lines{"Initialising port COM1", Waiting, "Action", Waiting, "Action", Waiting, "Action",
                               Waiting, " terminated!"}));
}

TEST(ServerLoop, BadHeaderIsLoggedAndItsPayloadReadAsCommandBytes)
{
    ServerHarness h;
    auto request = Peer::Encode(ptLoad, Bytes({'a', 'b'}));
    request[2] ^= 0xFF;
    h.Feed(Bytes({0x10}));
    h.Feed(request);
    h.RunUntilQuiet();

    const uint8_t crc = request[5];
    EXPECT_EQ(h.Port().output, Bytes({0xEF, 0x9E, 0x9D, uint8_t(~crc)}));
    EXPECT_EQ(h.op.log, (Lines{"Initialising port COM1", Waiting, "Action", "Header CRC error!!", Waiting, "Action",
                               Waiting, "Action", Waiting, "Action", Waiting, " terminated!"}));
}

TEST(ServerLoop, BadPayloadIsLoggedAsHeaderErrorAndConsumed)
{
    ServerHarness h;
    auto request = Peer::Encode(ptSave, Bytes({'x'}));
    request.back() ^= 0x01;
    h.Feed(Bytes({0x10}));
    h.Feed(request);
    h.RunUntilQuiet();

    EXPECT_EQ(h.Port().output, Bytes({0xEF}));
    EXPECT_EQ(h.op.log, (Lines{"Initialising port COM1", Waiting, "Action", "Header CRC error!!", Waiting, " terminated!"}));
}

TEST(ServerLoop, PacketThatIsNotARequestGetsNoReply)
{
    ServerHarness h;
    h.Feed(Bytes({0x10}));
    h.FeedPacket(0x04, Bytes({1, 2}));
    h.RunUntilQuiet();

    EXPECT_EQ(h.Port().output, Bytes({0xEF}));
    EXPECT_EQ(h.op.log, (Lines{"Initialising port COM1", Waiting, "Action", "TimeOut error", Waiting, " terminated!"}));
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
    EXPECT_EQ(h.op.log, (Lines{"Initialising port COM1", Waiting, "Action", Waiting, "Action", Waiting, " terminated!"}));
}

TEST(ServerLoop, StartLocksTheControlsAndEndsByClosingTheWindow)
{
    ServerHarness h;
    bool lockedWhileServing = false;
    h.Port().onEmpty = [&] {
        lockedWhileServing = !h.op.startEnabled && !h.op.portChoiceEnabled;
        h.link.AbortRequested = true;
    };
    h.RunUntilQuiet();

    EXPECT_TRUE(lockedWhileServing);
    EXPECT_TRUE(h.op.startEnabled);
    EXPECT_FALSE(h.op.portChoiceEnabled) << "the port choice stays locked";
    EXPECT_TRUE(h.op.closed);
    EXPECT_EQ(h.op.log.back(), " terminated!");
    EXPECT_EQ(h.Port().output, Bytes({})) << "an abort during the command wait sends nothing";
}

TEST(ServerLoop, PortThatCannotBeOpenedLeavesEverythingAsItWas)
{
    ServerHarness h;
    h.opener.fail = true;
    h.op.portIndex = 2;
    EXPECT_FALSE(h.server.Start());

    EXPECT_EQ(h.op.log, (Lines{"Initialising port COM3", "Can't initialize port COM3"}));
    EXPECT_TRUE(h.op.startEnabled);
    EXPECT_TRUE(h.op.portChoiceEnabled);
    EXPECT_FALSE(h.op.closed);

    // A parallel port whose registers cannot be had is never reported as
    // initialized; the system's reason follows on a line of its own.
    h.op.log.clear();
    h.op.portIndex = 4;
    EXPECT_FALSE(h.server.Start());
    EXPECT_EQ(h.op.log, (Lines{"Initialising port LPT1", "Can't initialize port LPT1", "/dev/parport0: Permission denied"}));
    EXPECT_TRUE(h.op.startEnabled);
    EXPECT_TRUE(h.op.portChoiceEnabled);
    EXPECT_FALSE(h.op.closed);
    EXPECT_EQ(h.opener.opened, (Lines{"COM3", "LPT1"}));
}

TEST(ServerLoop, FrontEndWithoutProgressBarOrControlsIsServedAllTheSame)
{
    ServerHarness h;
    Server console(ServerOperator{h.op, h.op}, h.link, h.packets, h.files);
    h.Feed(Bytes({0x41}));
    EXPECT_TRUE(console.Start());

    EXPECT_EQ(h.op.log, (Lines{"Initialising port COM1", "Waiting for command from C64...", "Action",
                               "Waiting for command from C64...", " terminated!"}));
    EXPECT_TRUE(h.op.progress.empty());
    EXPECT_FALSE(h.op.closed);
}
