// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-client.exe under Wine on COM2, wired to a pseudo-terminal whose
// other end plays a server that stops in the middle of a load.
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"
#include "wine/WineSupport.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace torvane;
using namespace torvane::test;

// However the load ends before its file is complete, the file it was
// written into beside OUT goes with it: Ctrl+C (Wine turns SIGINT into it),
// the program ended from outside (SIGTERM, SIGKILL), or the line gone.
// Ctrl+C ends the transfer with ptCancel first, so that the server is not
// left inside it.
TEST_F(UnderWine, EveryWayOutOfALoadRemovesItsPartFile)
{
    TempDir local;
    for (const int way : {SIGINT, SIGTERM, SIGKILL, 0}) {
        SCOPED_TRACE(way == 0 ? "hang-up" : strsignal(way));
        Pty pty;
        const DeviceLink link("com2", pty.slavePath());
        auto line = std::make_unique<FdPort>(pty.ReleaseMaster());
        MonotonicTickSource ticks;
        Peer server(*line, ticks);
        std::vector<std::string> argv = WindowsClientCommand();
        argv.insert(argv.end(), {"--device", "COM2", "load", "game.prg", WinePath(local.path() / "game.prg")});
        ChildProcess client(argv);

        uint8_t attention = 0;
        ASSERT_TRUE(server.ReceiveByte(attention, 30000)) << client.Errors();
        ASSERT_EQ(attention, 0x10);
        server.SendRaw(Bytes({0xEF}));
        PeerPacket packet;
        ASSERT_EQ(server.ReceivePacket(packet), PeerReceive::Ok);
        ASSERT_EQ(packet.type, ptLoad);
        server.SendRaw(OkWire);
        ASSERT_EQ(server.ReceivePacket(packet), PeerReceive::Ok);
        server.SendRaw(DataWire(Pattern(255)));
        ASSERT_EQ(server.ReceivePacket(packet), PeerReceive::Ok);
        ASSERT_EQ(local.Names().size(), 1u) << "the part file exists while the load runs";

        if (way != 0) {
            client.Signal(way);
            if (way == SIGINT) {
                ASSERT_EQ(server.ReceivePacket(packet), PeerReceive::Ok);
                EXPECT_EQ(packet.type, ptCancel);
            }
            client.Wait(std::chrono::seconds(20));
        } else {
            line.reset();
            EXPECT_EQ(client.Wait(std::chrono::seconds(20)), 1);
            EXPECT_EQ(client.Errors().rfind("torvane-client: COM2 is gone (", 0), 0u) << client.Errors();
        }
        // Wine's server closes what a process that ended left open a moment
        // later.
        for (int turn = 0; turn < 50 && !local.Names().empty(); ++turn)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(local.Names(), std::vector<std::string>());
    }
}
