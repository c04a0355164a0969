// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ChildProcess.h"
#include "support/TransferWire.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// The client's dir on one end of a pseudo-terminal; this end plays the
// server, or stays silent.
struct ClientDir : ::testing::Test {
    // The client is started at once with "dir". The test's end of the line is the master side of
    // the pty.
    ClientDir() : client({TORVANE_CLIENT_BIN, "--device", pty.slavePath(), "dir"}), cable(pty.ReleaseMaster()) {}

    Pty pty;
    ChildProcess client;
    FdPort cable;
    MonotonicTickSource ticks;
    // Members are initialized in the order they are declared, so cable and ticks exist before the
    // Peer that uses them.
    Peer end{cable, ticks};
};

} // namespace

TEST_F(ClientDir, ServerThatRefusesTheListingGivesAMessage)
{
    uint8_t attention = 0;
    // The client's first byte must be the 0x10 attention, within 5000 ms; 0xEF answers it.
    ASSERT_TRUE(end.ReceiveByte(attention, 5000));
    EXPECT_EQ(attention, 0x10);
    end.SendRaw(Bytes({0xEF}));
    PeerPacket request;
    ASSERT_EQ(end.ReceivePacket(request), PeerReceive::Ok);
    EXPECT_EQ(request.type, ptLoad);
    EXPECT_EQ(request.payload, AsBytes("$"));
    // The listing request is refused. The client exits with 1, names the refusal on stderr and
    // writes no listing to stdout.
    end.SendRaw(OpenErrorWire);

    EXPECT_EQ(client.Wait(), 1);
    EXPECT_EQ(client.Errors(), "torvane-client: dir: the server sent no listing\n");
    EXPECT_EQ(client.Output(), "");
}

TEST_F(ClientDir, SilentServerGivesAMessage)
{
    // With no answer the client sends 0x10 twice, waiting a second for 0xEF each time, then gives
    // up with 1.
    EXPECT_EQ(client.Wait(), 1);
    EXPECT_EQ(client.Errors(),
              "torvane-client: dir: no answer to 0x10, sent twice (expected 0xEF within a second each time)\n");
}
