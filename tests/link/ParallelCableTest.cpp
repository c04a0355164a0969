#include "link/DevicePortOpener.h"
#include "link/Link.h"
#include "support/ByteLiterals.h"
#include "support/FakeTicks.h"
#include "support/MemoryPort.h"
#include "support/RecordingOperator.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

using Access = SimulatedC64End::Access;
using Accesses = std::vector<Access>;
using Groups = std::vector<uint8_t>;

// A link on a parallel port whose other end is a simulated C64; the fake
// clock advances 1 ms per reading, and the link reads it once per wait
// turn.
struct Cable {
    explicit Cable(const std::string& portName = "LPT1") : link(op, ticks, opener)
    {
        opened = link.OpenPort(portName);
        op.messageTurns = 0;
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
    // The user asks to stop at the given wait turn.
    void StopAtTurn(long turn)
    {
        op.onMessages = [this, turn] {
            if (op.messageTurns == turn)
                link.AbortRequested = true;
        };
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
        return Accesses{In(status, uint8_t(0x40 | lines)), In(data, 0x08), Out(data, 0x00), In(status, lines),
                        In(status, lines), In(data, 0x00), Out(data, 0x08), In(status, 0xC0), In(status, nextLines)};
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
        const Accesses group{In(status, 0x80), In(status, 0x80), Out(data, g), In(status, 0x40), In(status, 0x40),
                             Out(data, uint8_t(g | 0x08))};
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

TEST(ParallelCable, GroupIsSampledAfterTheAcknowledgeNotByTheReadThatSawIt)
{
    // The read that ends the wait at R3 shows 7 on the group lines; only
    // the next read shows the real group.
    Cable cable;
    cable.End().alterStatus = [&](uint8_t lines) {
        const auto& accesses = cable.End().accesses;
        const bool firstReadAfterLowering = !accesses.empty() && accesses.back().write && !(accesses.back().value & 0x08);
        return firstReadAfterLowering ? uint8_t(lines | 0x38) : lines;
    };
    cable.C64().Feed(Bytes({0xA5}));
    cable.link.TimeoutMs = 1000;
    EXPECT_EQ(cable.link.ReceiveByte(), 0xA5);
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
    cable.StopAtTurn(500);
    cable.link.TimeoutMs = 0;
    cable.link.ReceiveByte();
    EXPECT_TRUE(cable.link.AbortRequested);
    EXPECT_FALSE(cable.link.TimedOut);
    EXPECT_EQ(cable.op.messageTurns, 500);
    EXPECT_EQ(cable.DataWrites(), Bytes({0x08})) << "nothing moved";
}

TEST(ParallelPort, RegistersThatCannotBeHadSayWhy)
{
    const struct {
        std::string device;
        std::string reason;
    } cases[] = {
        {"/nonexistent/parport0", "/nonexistent/parport0: No such file or directory; sudo modprobe ppdev loads the "
                                  "driver that provides it"},
        {"/dev/null", "/dev/null: claiming the port: Inappropriate ioctl for device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        DeviceMap devices;
        devices.Override("LPT1=" + c.device);
        DevicePortOpener opener(devices);
        PortFailure failure;
        EXPECT_EQ(opener.OpenParallel("LPT1", failure), nullptr);
        EXPECT_EQ(failure.Text(), c.reason);

        RecordingOperator op;
        FakeTicks ticks;
        Link link(op, ticks, opener);
        EXPECT_FALSE(link.OpenPort("LPT1"));
        ASSERT_TRUE(link.OpenFailure);
        EXPECT_EQ(link.OpenFailure->Text(), c.reason);
    }
}
