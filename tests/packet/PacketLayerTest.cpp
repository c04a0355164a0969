// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/PacketLayer.h"
#include "peer/Peer.h"
#include "support/AbortAtTurn.h"
#include "support/ByteLiterals.h"
#include "support/FakeTicks.h"
#include "support/MemoryPort.h"
#include "support/RecordingOperator.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

struct PacketFixture : ::testing::Test {
    PacketFixture() : link(op, ticks, opener), packets(link)
    {
        EXPECT_TRUE(link.OpenPort("COM1"));
        op.messageTurns = 0;
    }

    MemoryPort& Port() { return *opener.port; }
    void Send(uint8_t type, std::vector<uint8_t> payload)
    {
        packets.TxPacket.PacketType = type;
        packets.TxPacket.Length = uint8_t(payload.size());
        std::copy(payload.begin(), payload.end(), packets.TxPacket.Data.begin());
        packets.SendPacket(1000);
    }

    RecordingOperator op;
    FakeTicks ticks{0, 1};
    MemoryPortOpener opener;
    Link link;
    PacketLayer packets;
};

} // namespace

TEST_F(PacketFixture, StatusPacketsOnTheWire)
{
    const struct {
        TPacketType type;
        std::vector<uint8_t> wire;
    } cases[] = {
        {ptOk, Bytes({0x80, 0x00, 0x2F})},          {ptEnd, Bytes({0x81, 0x00, 0xEB})},
        {ptRepeat, Bytes({0x82, 0x00, 0xBE})},      {ptOpenError, Bytes({0x83, 0x00, 0x7A})},
        {ptDeleteError, Bytes({0x84, 0x00, 0x14})}, {ptRenameError, Bytes({0x85, 0x00, 0xD0})},
        {ptError, Bytes({0xFF, 0x00, 0x81})},
    };
    for (const auto& c : cases) {
        packets.SendStatus(c.type, 1000);
        EXPECT_EQ(Port().TakeOutput(), c.wire) << "type " << int(c.type);
    }
}

TEST_F(PacketFixture, PacketsWithPayloadOnTheWire)
{
    Send(ptLoad, {'$'});
    EXPECT_EQ(Port().TakeOutput(), Bytes({0x01, 0x01, 0x9A, 0x24, 0x42}));
    Send(ptData, {'a', 'b', 'c'});
    EXPECT_EQ(Port().TakeOutput(), Bytes({0x00, 0x03, 0xE2, 0x61, 0x62, 0x63, 0x42}));

    std::vector<uint8_t> payload(255);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 7);
    Send(ptData, payload);
    const auto wire = Port().TakeOutput();
    ASSERT_EQ(wire.size(), 259u);
    EXPECT_EQ(wire, Peer::Encode(ptData, payload));
    EXPECT_EQ(Crc8Of(std::span(wire).subspan(3)), 0) << "payload CRC closes the payload";
}

TEST_F(PacketFixture, RepeatSendsTheLastPacketAgain)
{
    Send(ptData, {1, 2, 3, 4});
    const auto data = Port().TakeOutput();
    packets.SendPacket(1000);
    EXPECT_EQ(Port().TakeOutput(), data);

    packets.SendStatus(ptOk, 1000);
    Port().TakeOutput();
    packets.SendPacket(1000);
    EXPECT_EQ(Port().TakeOutput(), Bytes({0x80, 0x00, 0x2F})) << "a status packet replaces the data block";
}

TEST_F(PacketFixture, ReceivesGoodPackets)
{
    std::vector<uint8_t> payload(255, 0xA5);
    Port().Feed(Peer::Encode(ptSave, payload));
    Port().Feed(Peer::Encode(ptOk, {}));
    Port().input.push_back(0x10);

    packets.ReceivePacket(0);
    EXPECT_FALSE(packets.RxPacket.Bad);
    EXPECT_FALSE(link.TimedOut);
    EXPECT_EQ(packets.RxPacket.PacketType, ptSave);
    EXPECT_EQ(packets.RxPacket.Length, 255);
    EXPECT_EQ(packets.RxPacket.Data[254], 0xA5);
    EXPECT_EQ(packets.RxPacket.Data[255], Crc8Of(payload));
    EXPECT_EQ(packets.RxPacket.DataCrc, 0);
    EXPECT_EQ(link.TimeoutMs, 1000);

    packets.ReceivePacket(1000);
    EXPECT_FALSE(packets.RxPacket.Bad);
    EXPECT_EQ(packets.RxPacket.PacketType, ptOk);
    EXPECT_EQ(Port().input.size(), 1u) << "a packet of length 0 ends after its third byte";
}

TEST_F(PacketFixture, BadHeaderLeavesPayloadBadPayloadConsumesAll)
{
    auto request = Peer::Encode(ptLoad, Bytes({'a', 'b'}));
    request[2] ^= 0x01;
    Port().Feed(request);
    packets.ReceivePacket(0);
    EXPECT_TRUE(packets.RxPacket.Bad);
    EXPECT_FALSE(link.TimedOut);
    EXPECT_EQ(std::vector<uint8_t>(Port().input.begin(), Port().input.end()),
              std::vector<uint8_t>(request.begin() + 3, request.end()));

    Port().input.clear();
    request = Peer::Encode(ptLoad, Bytes({'a', 'b'}));
    request.back() ^= 0x80;
    Port().Feed(request);
    packets.ReceivePacket(1000);
    EXPECT_TRUE(packets.RxPacket.Bad);
    EXPECT_NE(packets.RxPacket.DataCrc, 0);
    EXPECT_TRUE(Port().input.empty());
}

TEST_F(PacketFixture, EveryByteAfterTheFirstHasOneSecond)
{
    // The first byte waits without limit; the second never comes.
    op.onMessages = [&] {
        if (op.messageTurns == 5000)
            Port().input.push_back(ptOk);
    };
    packets.ReceivePacket(0);
    EXPECT_TRUE(link.TimedOut);
    EXPECT_FALSE(packets.RxPacket.Bad);
    EXPECT_EQ(link.TimeoutMs, 1000);
    EXPECT_EQ(op.messageTurns, 5000 + 1001);

    // A payload byte that does not come in time.
    op.onMessages = nullptr;
    auto request = Peer::Encode(ptSave, Bytes({1, 2, 3}));
    request.resize(5);
    Port().Feed(request);
    packets.ReceivePacket(1000);
    EXPECT_TRUE(link.TimedOut);
    EXPECT_FALSE(packets.RxPacket.Bad);
}

TEST_F(PacketFixture, AbortInTheHeaderReturnsAtOnceInThePayloadRunsOut)
{
    Port().input = {ptLoad};
    AbortAtTurn(op, link, 10);
    packets.ReceivePacket(0);
    EXPECT_TRUE(link.AbortRequested);
    EXPECT_FALSE(link.TimedOut);
    EXPECT_FALSE(packets.RxPacket.Bad);
    EXPECT_EQ(op.messageTurns, 10);

    // In the payload each further byte gives up after one turn.
    link.AbortRequested = false;
    op.messageTurns = 0;
    auto request = Peer::Encode(ptSave, std::vector<uint8_t>(10, 0x33));
    request.resize(3 + 4);
    Port().Feed(request);
    AbortAtTurn(op, link, 8);
    packets.ReceivePacket(1000);
    // 7 bytes read, the 8th turn aborts the 5th of 11 payload bytes, and the
    // 6 left give up after one turn each.
    EXPECT_EQ(op.messageTurns, 8 + 6);
    EXPECT_FALSE(link.TimedOut);
}

TEST_F(PacketFixture, APacketGoesOutInOneWriteWhenThePortTakesIt)
{
    std::vector<uint8_t> payload(255);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i);
    Send(ptData, payload);
    EXPECT_EQ(Port().TakeOutput(), Peer::Encode(ptData, payload));
    EXPECT_EQ(Port().spanWrites, 1);
    EXPECT_EQ(Port().byteWrites, 0);
    EXPECT_EQ(op.messageTurns, 1) << "one wait turn before the write, as for the first byte";
    EXPECT_FALSE(link.TimedOut);
}

// The port takes the first 100 bytes of a 259-byte packet in one write,
// then CTS holds it back: the rest goes byte by byte with SendByte's waits,
// whose retries ignore the clock but stop when the user asks.
TEST_F(PacketFixture, APartialWriteFallsBackToByteWaitsUnderCtsHold)
{
    const std::vector<uint8_t> payload(255, 0x5A);
    const auto wire = Peer::Encode(ptData, payload);
    const struct Case {
        const char* name;
        int held;       // writes refused once the first 100 bytes are in
        long abortTurn; // 0: no abort
        size_t sent;
        long turns;
    } cases[] = {
        // One turn before the write, then for each of the 159 bytes left
        // its own turn, plus one for every refused retry.
        {"held well past the time limit, then released", 3000, 0, 259, 1 + 159 + 3000},
        // Turn 2 is the 101st byte's; its retries end at turn 20; each of
        // the 158 bytes after it gives up after one turn.
        {"the user stops during the hold", 1000000, 20, 100, 20 + 158},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Port().TakeOutput();
        Port().takesAtOnce = 100;
        Port().byteWrites = Port().spanWrites = 0;
        Port().onWrite = [&c](MemoryPort& p) {
            if (p.output.size() == 100)
                p.refuseWrites = c.held;
        };
        link.AbortRequested = false;
        op.messageTurns = 0;
        AbortAtTurn(op, link, c.abortTurn);
        Send(ptData, payload);
        EXPECT_EQ(Port().output, std::vector<uint8_t>(wire.begin(), wire.begin() + std::ptrdiff_t(c.sent)));
        EXPECT_FALSE(link.TimedOut);
        EXPECT_EQ(Port().spanWrites, 1);
        EXPECT_EQ(op.messageTurns, c.turns);
    }
}
