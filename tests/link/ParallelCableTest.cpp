// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Link.h"
#include "packet/PacketLayer.h"
#include "support/AbortAtTurn.h"
#include "support/ByteLiterals.h"
#include "support/FakeTicks.h"
#include "support/MemoryPort.h"
#include "support/RecordingOperator.h"
#include "support/TransferWire.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

using namespace torvane;
using namespace torvane::test;

namespace {

using Access = SimulatedC64End::Access;
using Accesses = std::vector<Access>;
using Groups = std::vector<uint8_t>;

// A link on a parallel port whose other end is a simulated C64; the fake
// clock advances 1 ms per reading, and the link reads it once per wait
// turn. The C64's clock runs with the same turns.
struct Cable final : MessagePump {
    explicit Cable(const std::string& portName = "LPT1") : link(*this, ticks, opener)
    {
        opened = link.OpenPort(portName);
        op.messageTurns = 0;
    }

    bool ProcessMessages() override
    {
        if (opener.cable)
            opener.cable->Turn();
        return op.ProcessMessages();
    }

    SimulatedC64End& End() { return *opener.cable; }
    // The C64's bytes: what it sends, and what it got from the PC.
    MemoryPort& C64() { return *opener.port; }
    // The values the PC wrote to the data register since set-up.
    Groups DataWrites()
    {
        Groups values;
        for (const Access& access : End().accesses)
            if (access.write)
                values.push_back(access.value);
        return values;
    }
    RecordingOperator op;
    FakeTicks ticks{0, 1};
    MemoryPortOpener opener;
    Link link;
    bool opened = false;
};

Access In(uint16_t port, uint8_t value)
{
    return {false, port, value};
}

Access Out(uint16_t port, uint8_t value)
{
    return {true, port, value};
}

// The groups of `bytes` in the order they travel.
Groups GroupsOf(std::span<const uint8_t> bytes)
{
    Groups groups;
    for (const uint8_t byte : bytes)
        groups.insert(groups.end(), {uint8_t(byte & 0x07), uint8_t(byte >> 3 & 0x07), uint8_t(byte >> 6)});
    return groups;
}

std::vector<uint8_t> EveryByteValue()
{
    std::vector<uint8_t> bytes(256);
    std::iota(bytes.begin(), bytes.end(), uint8_t(0));
    return bytes;
}

struct NamedManner {
    std::string name;
    C64Manner manner;
};

void PrintTo(const NamedManner& manner, std::ostream* out)
{
    *out << manner.name;
}

// Every way a C64 may answer: the lines that acknowledge and release (nAck
// alone, Busy alone, both at once or one after the other in either order),
// fast or slow, with the group lines in time or late. Each case carries
// bytes one way: a slow C64 that acknowledges with Busy low could miss the
// PC's brief raise of its handshake line when the PC turns to receiving,
// as a real one would.
std::vector<NamedManner> Manners()
{
    const struct {
        std::string name;
        HandshakeLines lines;
        LineOrder order;
    } answers[] = {{"NAck", HandshakeLines::NAck, LineOrder::AtOnce},
                   {"Busy", HandshakeLines::Busy, LineOrder::AtOnce},
                   {"BothAtOnce", HandshakeLines::Both, LineOrder::AtOnce},
                   {"NAckThenBusy", HandshakeLines::Both, LineOrder::NAckFirst},
                   {"BusyThenNAck", HandshakeLines::Both, LineOrder::BusyFirst}};
    const struct {
        std::string name;
        int turnsPerChange;
        bool lateGroup;
    } speeds[] = {{"Fast", 0, false}, {"Slow", 3, false}, {"FastLateGroup", 0, true}, {"SlowLateGroup", 3, true}};
    std::vector<NamedManner> manners;
    for (const auto& answer : answers)
        for (const auto& speed : speeds)
            manners.push_back({answer.name + speed.name,
                               {answer.lines, answer.lines, answer.order, speed.turnsPerChange, speed.lateGroup}});
    return manners;
}

class ParallelCableWith : public ::testing::TestWithParam<NamedManner> {
protected:
    ParallelCableWith()
    {
        cable.End().manner = GetParam().manner;
        cable.link.TimeoutMs = 1000;
    }
    Cable cable;
};

} // namespace

TEST(ParallelCable, SetUpRestsTheHandshakeLineAndUsesOnlyThePortsTwoRegisters)
{
    for (const auto& [portName, dataPort] : {std::pair{"LPT1", 0x378}, std::pair{"LPT2", 0x278}}) {
        SCOPED_TRACE(portName);
        Cable cable(portName);
        ASSERT_TRUE(cable.opened);
        EXPECT_EQ(cable.End().accesses, Accesses{Out(uint16_t(dataPort), 0x08)});
        EXPECT_EQ(cable.End().DataRegister(), 0x08);

        cable.C64().Feed(Bytes({0x3C}));
        cable.link.TimeoutMs = 1000;
        EXPECT_EQ(cable.link.ReceiveByte(), 0x3C);
        cable.link.SendByte(0xC3);
        EXPECT_EQ(cable.End().groupsReceived, (Groups{3, 0, 3}));
        for (const Access& access : cable.End().accesses) {
            if (access.write) {
                EXPECT_EQ(access.port, dataPort);
            } else {
                EXPECT_TRUE(access.port == dataPort || access.port == dataPort + 1) << std::hex << access.port;
            }
        }
    }
}

TEST(ParallelCable, ReceivedGroupFollowsTheStepsAndSamplesWithARead)
{
    // R1 sees Busy low, R2 lowers the handshake line by reading the data
    // register back, R3 sees Ack low, R4 samples in a read of its own, R5
    // raises the line, R6 reads twice (Busy, then Ack).
    Cable cable;
    cable.End().accesses.clear();
    cable.C64().Feed(Bytes({0xA5}));
    cable.link.TimeoutMs = 1000;
    EXPECT_EQ(cable.link.ReceiveByte(), 0xA5);
    EXPECT_FALSE(cable.link.TimedOut);

    const uint16_t data = 0x378, status = 0x379;
    auto group = [&](uint8_t g, uint8_t nextLines) {
        const auto lines = uint8_t(g << 3);
        return Accesses{In(status, uint8_t(0x40 | lines)),
                        In(data, 0x08),
                        Out(data, 0x00),
                        In(status, lines),
                        In(status, lines),
                        In(data, 0x00),
                        Out(data, 0x08),
                        In(status, 0xC0),
                        In(status, nextLines)};
    };
    Accesses expected = group(5, 0x40 | 4 << 3);
    for (const auto& more : {group(4, 0x40 | 2 << 3), group(2, 0x80)})
        expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(cable.End().accesses, expected);
    EXPECT_EQ(cable.op.messageTurns, 9) << "three waits per group";
}

TEST(ParallelCable, SentGroupFollowsTheSteps)
{
    // S1 sees Busy high, S2 Ack low, S3 writes the group with the handshake
    // line low, S4 reads twice (Busy, then Ack), S5 raises the line.
    Cable cable;
    cable.End().accesses.clear();
    cable.link.TimeoutMs = 1000;
    cable.link.SendByte(0xA5);
    EXPECT_FALSE(cable.link.TimedOut);

    const uint16_t data = 0x378, status = 0x379;
    Accesses expected;
    for (const uint8_t g : {5, 4, 2}) {
        const Accesses group{In(status, 0x80), In(status, 0x80), Out(data, g),
                             In(status, 0x40), In(status, 0x40), Out(data, uint8_t(g | 0x08))};
        expected.insert(expected.end(), group.begin(), group.end());
    }
    EXPECT_EQ(cable.End().accesses, expected);
    EXPECT_EQ(cable.End().groupsReceived, (Groups{5, 4, 2}));
    EXPECT_EQ(cable.op.messageTurns, 9);
}

TEST(ParallelCable, ByteIsThreeGroupsLeastSignificantFirst)
{
    const struct {
        uint8_t byte;
        Groups groups;
    } sent[] = {{0xA5, {5, 4, 2}}, {0xFF, {7, 7, 3}}, {0x00, {0, 0, 0}}, {0x48, {0, 1, 1}}};
    for (const auto& c : sent) {
        SCOPED_TRACE(int(c.byte));
        Cable cable;
        cable.link.TimeoutMs = 1000;
        cable.link.SendByte(c.byte);
        EXPECT_EQ(cable.End().groupsReceived, c.groups);
        EXPECT_EQ(cable.End().DataRegister(), c.groups[2] | 0x08) << "the last group stays, the line at rest";
    }

    // The third group's bit 2 is dropped.
    const struct {
        Groups groups;
        uint8_t byte;
    } received[] = {{{5, 4, 2}, 0xA5}, {{5, 4, 6}, 0xA5}, {{7, 7, 3}, 0xFF}, {{7, 7, 7}, 0xFF}, {{0, 1, 5}, 0x48}};
    for (const auto& c : received) {
        SCOPED_TRACE(int(c.byte));
        Cable cable;
        cable.End().groupsToSend.assign(c.groups.begin(), c.groups.end());
        cable.link.TimeoutMs = 1000;
        EXPECT_EQ(cable.link.ReceiveByte(), c.byte);
        EXPECT_FALSE(cable.link.TimedOut);
    }
}

TEST(ParallelCable, StatusBitsZeroToTwoNeverMatter)
{
    const std::function<uint8_t(uint8_t)> noise[] = {
        [](uint8_t lines) { return uint8_t(lines | 0x07); },
        [n = 0](uint8_t lines) mutable { return uint8_t(lines | (n++ & 0x07)); },
    };
    for (const auto& alter : noise) {
        Cable cable;
        cable.End().alterStatus = alter;
        cable.C64().Feed(Bytes({0x00, 0xFF}));
        cable.link.TimeoutMs = 1000;
        EXPECT_EQ(cable.link.ReceiveByte(), 0x00);
        EXPECT_EQ(cable.link.ReceiveByte(), 0xFF);
        cable.link.SendByte(0x5A);
        EXPECT_FALSE(cable.link.TimedOut);
        EXPECT_EQ(cable.End().groupsReceived, (Groups{2, 3, 1}));
    }
}

TEST(ParallelCable, SenderWaitsWhileTheC64OffersUntilItListens)
{
    // Both have a byte: the PC waits at S1 for as long as the C64 offers
    // its own, then each byte goes across whole.
    Cable cable;
    cable.C64().Feed(Bytes({0x3C}));
    cable.link.TimeoutMs = 1000;
    cable.link.SendByte(0xC3);
    EXPECT_FALSE(cable.link.TimedOut);
    EXPECT_EQ(cable.End().groupsReceived, (Groups{3, 0, 3}));
    EXPECT_EQ(cable.link.ReceiveByte(), 0x3C);
    EXPECT_FALSE(cable.link.TimedOut);
}

TEST(ParallelCable, ReceivingChangesOnlyTheHandshakeLine)
{
    Cable cable;
    cable.link.TimeoutMs = 1000;
    cable.link.SendByte(0xFF);
    cable.End().accesses.clear();
    cable.C64().Feed(Bytes({0x00}));
    EXPECT_EQ(cable.link.ReceiveByte(), 0x00);
    // The last group sent (3) stays on bits 0-2.
    EXPECT_EQ(cable.DataWrites(), Bytes({0x03, 0x0B, 0x03, 0x0B, 0x03, 0x0B}));
}

TEST(ParallelCable, C64ThatNeverAcknowledgesLeavesTheHandshakeLineLow)
{
    // Stalled at R3 of the first or of the second group: the limit counts
    // from the start of the byte, and no further group moves.
    for (const int groupsFirst : {0, 1}) {
        SCOPED_TRACE(groupsFirst);
        Cable cable;
        cable.End().StallAt(PcStep::R3, groupsFirst);
        cable.C64().Feed(Bytes({0xA5}));
        cable.link.TimeoutMs = 1000;
        cable.link.ReceiveByte();

        EXPECT_TRUE(cable.link.TimedOut);
        EXPECT_EQ(cable.op.messageTurns, 1001);
        EXPECT_EQ(cable.End().DataRegister(), 0x00);
        EXPECT_EQ(cable.DataWrites().size(), size_t(1 + 2 * groupsFirst + 1)) << "set-up, whole groups, one lowering";
    }
}

TEST(ParallelCable, C64ThatIsNeverReadyStillGetsTheGroupForOneTurn)
{
    Cable cable;
    cable.End().StallAt(PcStep::S2);
    cable.link.TimeoutMs = 1000;
    cable.link.SendByte(0xA5);

    EXPECT_TRUE(cable.link.TimedOut);
    // S1 one turn, S2 until the limit has passed, S4 one turn.
    EXPECT_EQ(cable.op.messageTurns, 1 + 1000 + 1);
    const auto& accesses = cable.End().accesses;
    ASSERT_GE(accesses.size(), 4u);
    const Accesses tail(accesses.end() - 4, accesses.end());
    EXPECT_EQ(tail, (Accesses{Out(0x378, 0x05), In(0x379, 0xC0), In(0x379, 0xC0), Out(0x378, 0x0D)}));
    EXPECT_EQ(cable.DataWrites(), Bytes({0x08, 0x05, 0x0D})) << "no further group";
}

TEST(ParallelCable, C64ThatStopsAnsweringAnywhereEndsTheByteInTime)
{
    // A send that ran out of time at S2 still takes the one turn of S4.
    const struct {
        PcStep step;
        bool sending;
        long turns;
    } stalls[] = {{PcStep::R1, false, 1001}, {PcStep::R3, false, 1001}, {PcStep::R6, false, 1001},
                  {PcStep::S1, true, 1001},  {PcStep::S2, true, 1002},  {PcStep::S4, true, 1001}};
    for (const auto& stall : stalls) {
        SCOPED_TRACE(int(stall.step));
        // The first group moves, the second stalls.
        Cable cable;
        cable.End().StallAt(stall.step, 1);
        cable.link.TimeoutMs = 1000;
        if (stall.sending) {
            cable.link.SendByte(0x77);
        } else {
            cable.C64().Feed(Bytes({0x77}));
            cable.link.ReceiveByte();
        }
        EXPECT_EQ(cable.op.messageTurns, stall.turns);
        EXPECT_TRUE(cable.link.TimedOut);
        EXPECT_FALSE(cable.link.AbortRequested);
    }
}

TEST(ParallelCable, UsersStopEndsAWaitWithoutLimit)
{
    Cable cable;
    AbortAtTurn(cable.op, cable.link, 500);
    cable.link.TimeoutMs = 0;
    cable.link.ReceiveByte();
    EXPECT_TRUE(cable.link.AbortRequested);
    EXPECT_FALSE(cable.link.TimedOut);
    EXPECT_EQ(cable.op.messageTurns, 500);
    EXPECT_EQ(cable.DataWrites(), Bytes({0x08})) << "nothing moved";
}

TEST_P(ParallelCableWith, EveryByteValueSent)
{
    const auto bytes = EveryByteValue();
    for (const uint8_t byte : bytes) {
        cable.link.SendByte(byte);
        ASSERT_FALSE(cable.link.TimedOut) << "byte " << int(byte);
    }
    EXPECT_EQ(cable.End().groupsReceived, GroupsOf(bytes));
}

TEST_P(ParallelCableWith, EveryByteValueReceived)
{
    const auto bytes = EveryByteValue();
    // Queued ahead as groups, so that a release by nAck alone, which offers
    // the next group, ends a byte as well.
    const Groups groups = GroupsOf(bytes);
    cable.End().groupsToSend.assign(groups.begin(), groups.end());
    std::vector<uint8_t> received;
    while (received.size() < bytes.size() && !cable.link.TimedOut)
        received.push_back(cable.link.ReceiveByte());
    EXPECT_FALSE(cable.link.TimedOut) << "byte " << received.size() - 1;
    EXPECT_EQ(received, bytes);
}

TEST_P(ParallelCableWith, WholePacketSent)
{
    const auto payload = Pattern(255);
    PacketLayer packets(cable.link);
    packets.TxPacket.PacketType = ptData;
    packets.TxPacket.Length = uint8_t(payload.size());
    std::copy(payload.begin(), payload.end(), packets.TxPacket.Data.begin());
    packets.SendPacket(1000);
    EXPECT_FALSE(cable.link.TimedOut);
    EXPECT_EQ(cable.End().groupsReceived, GroupsOf(DataWire(payload)));
}

TEST_P(ParallelCableWith, WholePacketReceived)
{
    const auto payload = Pattern(255);
    cable.C64().Feed(DataWire(payload));
    PacketLayer packets(cable.link);
    packets.ReceivePacket(1000);
    EXPECT_FALSE(cable.link.TimedOut);
    const TPacket& rx = packets.RxPacket;
    EXPECT_FALSE(rx.Bad);
    EXPECT_EQ(rx.PacketType, ptData);
    ASSERT_EQ(rx.Length, payload.size());
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), rx.Data.begin()));
}

INSTANTIATE_TEST_SUITE_P(Manners, ParallelCableWith, ::testing::ValuesIn(Manners()),
                         [](const auto& info) { return info.param.name; });
