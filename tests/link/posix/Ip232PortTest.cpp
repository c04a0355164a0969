// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/Ip232Port.h"
#include "link/device/posix/FdPort.h"
#include "link/network/Sockets.h"
#include "support/ByteLiterals.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// A framed port on one end of a connection, the raw stream on the other.
struct Framed : ::testing::Test {
    // The two ends of a nonblocking socket pair: the port end is built with framing on (second
    // argument true), and the raw end sees the bytes exactly as they cross.
    Framed()
    {
        int pair[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
        port = ConnectionPort(pair[0], true);
        raw = std::make_unique<FdPort>(pair[1]);
    }

    // The raw end is nonblocking, so this returns once nothing more is pending.
    std::vector<uint8_t> RawReceived()
    {
        std::vector<uint8_t> got;
        uint8_t byte = 0;
        while (raw->PollRead(byte))
            got.push_back(byte);
        return got;
    }
    void RawSend(const std::vector<uint8_t>& bytes)
    {
        for (const uint8_t b : bytes)
            ASSERT_TRUE(raw->TryWrite(b));
    }
    // A modem-line message takes a poll of its own that brings no data:
    // what has arrived is in once a few polls in a row bring nothing.
    std::vector<uint8_t> PortReceived()
    {
        std::vector<uint8_t> got;
        uint8_t byte = 0;
        // Three empty polls in a row end the loop; any data byte resets the count.
        for (int emptyPolls = 0; emptyPolls < 3;) {
            if (port->PollRead(byte)) {
                got.push_back(byte);
                emptyPolls = 0;
            } else {
                ++emptyPolls;
            }
        }
        return got;
    }

    std::unique_ptr<Device> port;
    std::unique_ptr<FdPort> raw;
};

} // namespace

// The first write is preceded by FF 01, and each FF in the data goes out as FF FF. Here 00 FF 01
// FE FF FF becomes FF 01 | 00 | FF FF | 01 | FE | FF FF | FF FF.
TEST_F(Framed, ReportsItsLineUpThenDoublesEveryFF)
{
    for (const uint8_t b : {0x00, 0xFF, 0x01, 0xFE, 0xFF, 0xFF})
        ASSERT_TRUE(port->TryWrite(b));
    EXPECT_EQ(RawReceived(), Bytes({0xFF, 0x01, 0x00, 0xFF, 0xFF, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// FF FF gives one FF of data. FF followed by any other byte is a line message and gives nothing,
// as with FF 00, FF 01, FF 80 and FF FE here.
TEST_F(Framed, TakesDoubledFFAsDataAndModemLineMessagesAsNothing)
{
    const struct {
        const char* name;
        std::vector<uint8_t> wire;
        std::vector<uint8_t> data;
    } cases[] = {
        {"plain bytes", Bytes({0x10, 0x00, 0x7F}), Bytes({0x10, 0x00, 0x7F})},
        {"doubled FF", Bytes({0xFF, 0xFF, 0x41, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes({0xFF, 0x41, 0xFF, 0xFF})},
        {"DTR down and up", Bytes({0x41, 0xFF, 0x00, 0x42, 0xFF, 0x01, 0x43}), Bytes({0x41, 0x42, 0x43})},
        {"any other line message", Bytes({0xFF, 0x80, 0xFF, 0xFE, 0x44}), Bytes({0x44})},
    };
    // The cases share one connection, so each case's bytes must all be read before the next case
    // is sent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawSend(c.wire);
        EXPECT_EQ(PortReceived(), c.data);
    }
}

// An FF at the end of a read is held until the next byte decides it. 41 FF gives 41 and holds FF.
// The next FF pairs with it to give FF, and the last FF is held. Then 00 makes FF 00 a line
// message, so only 42 comes through.
TEST_F(Framed, EscapeSplitAcrossReadsIsJoined)
{
    RawSend(Bytes({0x41, 0xFF}));
    EXPECT_EQ(PortReceived(), Bytes({0x41}));
    RawSend(Bytes({0xFF, 0xFF}));
    EXPECT_EQ(PortReceived(), Bytes({0xFF}));
    RawSend(Bytes({0x00, 0x42}));
    EXPECT_EQ(PortReceived(), Bytes({0x42}));
}
