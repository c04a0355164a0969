// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Link.h"
#include "packet/PacketLayer.h"
#include "peer/Peer.h"
#include "server/Server.h"
#include "server/hostfs/HostFileSystem.h"
#include "support/FakeTicks.h"
#include "support/PacketResponder.h"
#include "support/RecordingOperator.h"
#include "support/SessionLog.h"
#include "support/StubDevice.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

const std::string Gone = "stub gone (" + std::to_string(EIO) + ")";
const std::vector<uint8_t> C64Ok = Peer::Encode(ptOk, {});

// The server on a device that a test pulls and plugs back in, with a fake
// clock that advances 1 ms per reading.
struct LostDevice : ::testing::Test {
    LostDevice() : link(op, ticks, opener), packets(link), server(op.All(), link, packets, files) {}

    // Pulls `device` once the PC has written `bytes` bytes to it.
    static void PullAfterWriting(StubCable& device, size_t bytes)
    {
        auto answer = device.wire.onWrite;
        device.wire.onWrite = [&device, bytes, answer](MemoryPort& wire) {
            if (answer)
                answer(wire);
            if (wire.output.size() >= bytes)
                device.loss = EIO;
        };
    }
    // Quit once `device` has nothing more and the server waits without limit.
    void QuitWhenQuiet(StubCable& device)
    {
        device.wire.onEmpty = [this] {
            if (link.TimeoutMs == 0)
                link.AbortRequested = true;
        };
    }
    static void RequestLoad(StubCable& device, std::string_view name)
    {
        device.wire.Feed(Bytes({0x10}));
        device.wire.Feed(Peer::Encode(ptLoad, AsBytes(name)));
        AnswerPackets(device.wire,
                      [](const PeerPacket& packet) { return packet.type == ptEnd ? std::vector<uint8_t>() : C64Ok; });
    }

    // The C64 saves `name`: two blocks of `content`, then the cable is
    // pulled while the PC waits for the third; it comes back, then Quit.
    void SaveTwoBlocksThenPull(std::string_view name, const std::vector<uint8_t>& content)
    {
        StubCable& c64 = opener.first;
        c64.wire.Feed(Bytes({0x10}));
        c64.wire.Feed(Peer::Encode(ptSave, AsBytes(name)));
        const std::vector<std::vector<uint8_t>> blocks{DataWire(std::span(content).first(255)),
                                                       DataWire(std::span(content).subspan(255, 255))};
        AnswerPackets(c64.wire, [&c64, blocks, next = size_t(0)](const PeerPacket&) mutable {
            if (next < blocks.size())
                return blocks[next++];
            c64.loss = EIO;
            return std::vector<uint8_t>();
        });
        QuitWhenQuiet(opener.AddLater());
        server.Start();
    }

    TempDir dir;
    RecordingOperator op;
    FakeTicks ticks;
    StubOpener opener;
    Link link;
    PacketLayer packets;
    HostFileSystem files{dir.path().string(), DriveMap()};
    Server server;
};

} // namespace

TEST_F(LostDevice, PulledWhileIdleIsLoggedOnceAndTheDeviceBackIsServed)
{
    opener.first.wire.onEmpty = [this] { opener.first.loss = EIO; };
    StubCable& back = opener.AddLater();
    back.wire.Feed(Bytes({0x10}));
    QuitWhenQuiet(back);

    server.Start();

    EXPECT_EQ(op.log, SessionLog({Gone, Waiting, "stub back", "Action", "TimeOut error", Waiting}));
    EXPECT_EQ(back.wire.output, Bytes({0xEF}));
    // Asked for the device once a turn, and only once the loss had been
    // dealt with.
    EXPECT_EQ(opener.source->turnsWithout, 3);
}

TEST_F(LostDevice, PulledWhileALoadIsSentEndsItAndTheNextLoadIsWhole)
{
    const auto content = Pattern(1000);
    dir.Write("data", content);
    RequestLoad(opener.first, "DATA");
    // In the middle of the second data block.
    PullAfterWriting(opener.first, 1 + 3 + 259 + 100);
    StubCable& back = opener.AddLater();
    RequestLoad(back, "DATA");
    QuitWhenQuiet(back);

    server.Start();

    EXPECT_EQ(opener.first.wire.output.size(), 1 + 3 + 259 + 100u) << "nothing written after the loss";
    std::vector<uint8_t> whole = Concat({{0xEF}, OkWire});
    for (size_t at = 0; at < content.size(); at += 255)
        whole = Concat({whole, DataWire(std::span(content).subspan(at, std::min<size_t>(255, content.size() - at)))});
    EXPECT_EQ(back.wire.output, Concat({whole, EndWire}));
    EXPECT_EQ(op.log, SessionLog({"Action", "Sending file:data", Gone, Waiting, "stub back", "Action",
                                  "Sending file:data", Waiting}));
    EXPECT_FALSE(server.TransferOpen());
}

TEST_F(LostDevice, PulledDuringASaveLeavesTheBlocksWrittenSoFar)
{
    const auto content = Pattern(600);
    SaveTwoBlocksThenPull("NEW", content);

    EXPECT_EQ(dir.Read("new"), std::vector<uint8_t>(content.begin(), content.begin() + 510));
    EXPECT_EQ(opener.first.wire.output, Concat({{0xEF}, OkWire, OkWire, OkWire}));
    EXPECT_EQ(op.log, SessionLog({"Action", "Getting file: new", Gone, "Bad Received Packet", Waiting, "stub back"}));
    EXPECT_FALSE(server.TransferOpen());
}

// Only the C64's own end of a save replaces the file it saves over.
TEST_F(LostDevice, PulledDuringASaveOverAFileKeepsTheOldFile)
{
    const auto old = Pattern(40000, 3);
    dir.Write("old.prg", old);
    SaveTwoBlocksThenPull("OLD.PRG", Pattern(600));

    EXPECT_EQ(dir.Read("old.prg"), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"old.prg"}) << "no temporary file is left";
}

TEST_F(LostDevice, QuitWhileTheDeviceIsAwayEndsAtOnce)
{
    opener.first.wire.onEmpty = [this] { opener.first.loss = EIO; };
    opener.AddLater();
    op.onMessages = [this] {
        if (opener.source && opener.source->turnsWithout == 1)
            op.stopRequested = true;
    };

    server.Start();

    EXPECT_EQ(op.log, SessionLog({Gone, Waiting}));
    // The turn in which Quit came is the last.
    EXPECT_EQ(opener.source->turnsWithout, 2);
}

// A cable pulled and plugged in again is the same C64: it keeps the folder
// it went to (only a new network peer starts afresh).
TEST_F(LostDevice, TheDeviceBackKeepsItsFolder)
{
    std::filesystem::create_directory(dir.path() / "games");
    dir.Write("games/data", Pattern(100));
    ASSERT_EQ(files.ChangeDirectory("games"), 0);
    opener.first.wire.onEmpty = [this] { opener.first.loss = EIO; };
    StubCable& back = opener.AddLater();
    RequestLoad(back, "DATA");
    QuitWhenQuiet(back);

    server.Start();

    EXPECT_EQ(back.wire.output, Concat({{0xEF}, OkWire, DataWire(Pattern(100)), EndWire}));
}
