// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/Link.h"
#include "link/SystemPortOpener.h"
#include "link/device/posix/FdPort.h"
#include "link/network/Sockets.h"
#include "link/serial/SerialDeviceSource.h"
#include "support/AbortAtTurn.h"
#include "support/FakeTicks.h"
#include "support/PortReads.h"
#include "support/RecordingOperator.h"
#include "support/StubDevice.h"
#include "support/TempDir.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

using Lines = std::vector<std::string>;

// A link whose notices are collected, on a port of the test's choosing.
struct LinkOn {
    explicit LinkOn(PortOpener& opener) : link(op, ticks, opener)
    {
        link.LogNotice = [this](const std::string& line) { notices.push_back(line); };
    }

    RecordingOperator op;
    FakeTicks ticks;
    Link link;
    Lines notices;
};

} // namespace

TEST(DeviceLoss, FdPortNoticesEveryWayADeviceGoes)
{
    // A pseudo-terminal whose other end closes: reading finds it hung up,
    // writing gets the system's error.
    {
        Pty pty;
        FdPort slave(::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
        uint8_t byte = 0;
        EXPECT_FALSE(slave.PollRead(byte));
        EXPECT_EQ(slave.Loss(), std::nullopt) << "a terminal with nothing to say is not gone";
        ::close(pty.ReleaseMaster());
        EXPECT_FALSE(slave.PollRead(byte));
        EXPECT_EQ(slave.Loss(), 0);
    }
    // A terminal can fail a read with EIO for the same hang-up (a master
    // whose slave closed always does); that is still "hung up".
    {
        Pty pty;
        ::close(::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY));
        FdPort master(pty.ReleaseMaster());
        uint8_t byte = 0;
        EXPECT_FALSE(master.PollRead(byte));
        EXPECT_EQ(master.Loss(), 0);
    }
    {
        Pty pty;
        FdPort slave(::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
        ::close(pty.ReleaseMaster());
        EXPECT_FALSE(slave.TryWrite(0x55));
        EXPECT_EQ(slave.Loss(), EIO);
    }
    // A connection closed by the other side, in order or reset; writing to
    // it does not end the program.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "closed");
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
        auto near = ConnectionPort(pair[0], false);
        uint8_t byte = 0;
        EXPECT_FALSE(near->PollRead(byte));
        EXPECT_EQ(near->Loss(), std::nullopt);
        if (reset) {
            // Unread data at the far end makes its close a reset.
            ASSERT_TRUE(near->TryWrite(0x01));
        }
        ::close(pair[1]);
        EXPECT_FALSE(near->PollRead(byte));
        EXPECT_FALSE(near->TryWrite(0x02));
        EXPECT_EQ(near->Loss(), reset ? std::optional<int>(ECONNRESET) : std::optional<int>(0));
    }
}

TEST(DeviceLoss, SendRetriesEndWhenTheDeviceGoes)
{
    StubOpener opener;
    LinkOn on(opener);
    ASSERT_TRUE(on.link.OpenPort("COM1"));
    opener.first.wire.refuseWrites = 1000000; // held back, as by CTS
    on.op.onMessages = [&] {
        if (on.op.messageTurns == 20)
            opener.first.loss = EIO;
    };
    on.link.TimeoutMs = 1000;
    on.link.SendByte(0x42);

    EXPECT_TRUE(on.link.TimedOut);
    EXPECT_TRUE(on.link.PortLost);
    // The next attempt finds it gone, and the loop ends at the turn after.
    EXPECT_EQ(on.op.messageTurns, 21);
    EXPECT_EQ(on.notices, Lines{"stub gone (" + std::to_string(EIO) + ")"});

    // Until the server has dealt with it, every wait runs out in one turn,
    // and the device is not looked for.
    on.op.messageTurns = 0;
    on.link.TimeoutMs = 0;
    on.link.ReceiveByte();
    on.link.SendByte(0x43);
    EXPECT_TRUE(on.link.TimedOut);
    EXPECT_EQ(on.op.messageTurns, 2);
    EXPECT_EQ(opener.source->turnsWithout, 0);
    EXPECT_EQ(on.notices.size(), 1u);
}

// The real thing: a serial device behind a link that a relay re-points, as
// a node made anew when an adapter is plugged back in.
TEST(DeviceLoss, SerialDeviceIsReopenedAtItsPathWhenItIsBack)
{
    TempDir dir;
    const auto link = dir.path() / "ttyC64";
    auto first = std::make_unique<Pty>();
    std::filesystem::create_symlink(first->slavePath(), link);
    DeviceMap devices;
    devices.Override("COM1=" + link.string());
    SystemPortOpener opener(devices);
    LinkOn on(opener);
    ASSERT_TRUE(on.link.OpenPort("COM1"));

    // Pulled while the server sends: the write fails, the send gives up.
    first.reset();
    on.link.TimeoutMs = 1000;
    on.link.SendByte(0x10);
    EXPECT_TRUE(on.link.TimedOut);
    ASSERT_TRUE(on.link.PortLost);
    EXPECT_EQ(on.notices,
              (Lines{"COM1: " + link.string() + " is gone (Input/output error); waiting for it to come back"}));
    on.link.PortLost = false;

    // While it is away a wait turn takes its full time: no spinning.
    on.op.messageTurns = 0;
    AbortAtTurn(on.op, on.link, 20);
    on.link.TimeoutMs = 0;
    const auto start = std::chrono::steady_clock::now();
    on.link.ReceiveByte();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20 * AbsentTurnMs - 5));
    on.link.AbortRequested = false;

    // A new node at the same path: taken within the reopen interval.
    Pty second;
    std::filesystem::remove(link);
    std::filesystem::create_symlink(second.slavePath(), link);
    FdPort c64(second.ReleaseMaster());
    ASSERT_TRUE(c64.TryWrite(0x10));
    on.op.onMessages = [&] {
        if (on.op.messageTurns > 3 * SerialDeviceSource::ReopenEveryTurns)
            on.link.AbortRequested = true;
    };
    on.op.messageTurns = 0;
    EXPECT_EQ(on.link.ReceiveByte(), 0x10);
    EXPECT_FALSE(on.link.AbortRequested);
    EXPECT_EQ(on.notices.back(), "COM1: " + link.string() + " is back");
    on.link.TimeoutMs = 1000;
    on.link.SendByte(0xEF);
    uint8_t echo = 0;
    ASSERT_TRUE(ReadWithin(c64, echo));
    EXPECT_EQ(echo, 0xEF);
}
