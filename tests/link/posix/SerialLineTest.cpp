// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/Link.h"
#include "link/SystemPortOpener.h"
#include "link/TickSource.h"
#include "link/serial/posix/LowLatency.h"
#include "packet/PacketLayer.h"
#include "peer/Peer.h"
#include "support/ByteLiterals.h"
#include "support/FakeTicks.h"
#include "support/RecordingOperator.h"
#include "support/StubDevice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// The server's link on the slave of a pseudo-terminal; the test is the C64
// on its master.
struct PtyLink : ::testing::Test {
    PtyLink() : opener(Devices()), link(op, ticks, opener), packets(link) { EXPECT_TRUE(link.OpenPort("COM1")); }

    DeviceMap Devices()
    {
        DeviceMap devices;
        devices.Override("COM1=" + pty.slavePath());
        return devices;
    }

    std::vector<uint8_t> ReadFromMaster(size_t size)
    {
        std::vector<uint8_t> got(size);
        size_t have = 0;
        for (int tries = 0; have < size && tries < 1000; ++tries) {
            const ssize_t n = ::read(pty.masterFd(), got.data() + have, size - have);
            if (n > 0)
                have += size_t(n);
            else
                ::usleep(1000);
        }
        got.resize(have);
        return got;
    }

    Pty pty;
    RecordingOperator op;
    MonotonicTickSource ticks;
    SystemPortOpener opener;
    Link link;
    PacketLayer packets;
};

} // namespace

// The port reads all that the device holds at once; what the packet layer
// did not take stays there, in order, as it would stay in the device.
TEST_F(PtyLink, ABadHeadersPayloadStaysForTheNextReader)
{
    auto request = Peer::Encode(ptLoad, AsBytes("ab"));
    request[2] ^= 0x01;
    const auto all = Concat({request, Peer::Encode(ptOk, {})});
    ASSERT_EQ(::write(pty.masterFd(), all.data(), all.size()), ssize_t(all.size()));

    packets.ReceivePacket(1000);
    EXPECT_TRUE(packets.RxPacket.Bad);
    EXPECT_FALSE(link.TimedOut);
    for (const uint8_t expected : {uint8_t('a'), uint8_t('b'), request.back()}) {
        EXPECT_EQ(link.ReceiveByte(), expected);
        EXPECT_FALSE(link.TimedOut);
    }
    packets.ReceivePacket(1000);
    EXPECT_FALSE(packets.RxPacket.Bad);
    EXPECT_EQ(packets.RxPacket.PacketType, ptOk);
}

TEST_F(PtyLink, AWholePacketArrivesIntact)
{
    std::vector<uint8_t> payload(255);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(255 - i);
    packets.TxPacket.PacketType = ptData;
    packets.TxPacket.Length = 255;
    std::copy(payload.begin(), payload.end(), packets.TxPacket.Data.begin());
    packets.SendPacket(1000);
    EXPECT_FALSE(link.TimedOut);
    EXPECT_EQ(ReadFromMaster(259), Peer::Encode(ptData, payload));
}

// A pseudo-terminal has no driver setting for it: the request is declined
// and the port opens and works all the same (the tests above).
TEST(LowLatency, APseudoTerminalDeclinesTheRequest)
{
    Pty pty;
    const int slave = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    EXPECT_FALSE(SwitchOnLowLatency(slave));
    ::close(slave);
}

// The serial device sits behind the port that takes it again after a
// loss: a packet still reaches the device in one write.
TEST(ReattachingPortWrites, APacketReachesTheDeviceInOneWrite)
{
    RecordingOperator op;
    FakeTicks ticks;
    StubOpener opener;
    Link link(op, ticks, opener);
    PacketLayer packets(link);
    ASSERT_TRUE(link.OpenPort("COM1"));
    packets.TxPacket.PacketType = ptData;
    packets.TxPacket.Length = 3;
    packets.TxPacket.Data[0] = 'a';
    packets.TxPacket.Data[1] = 'b';
    packets.TxPacket.Data[2] = 'c';
    packets.SendPacket(1000);
    EXPECT_EQ(opener.first.wire.output, Bytes({0x00, 0x03, 0xE2, 0x61, 0x62, 0x63, 0x42}));
    EXPECT_EQ(opener.first.spanWrites, 1);
}
