// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// The client on one end of a pseudo-terminal; this end plays a server that
// misbehaves, or a line that does.
struct ClientOnALine {
    ClientOnALine() : line(std::make_unique<FdPort>(pty.ReleaseMaster())), end(*line, ticks) {}

    // `launcher` runs the client, as nohup does.
    void Run(std::vector<std::string> verb, std::vector<std::string> launcher = {})
    {
        std::vector<std::string> argv = std::move(launcher);
        argv.insert(argv.end(), {TORVANE_CLIENT_BIN, "--device", pty.slavePath()});
        argv.insert(argv.end(), verb.begin(), verb.end());
        client = std::make_unique<ChildProcess>(argv);
    }

    // Takes the client's 0x10 and answers it.
    bool Echoed()
    {
        uint8_t attention = 0;
        if (!end.ReceiveByte(attention, 5000) || attention != 0x10)
            return false;
        end.SendRaw(Bytes({0xEF}));
        return true;
    }
    bool Requested(uint8_t type)
    {
        PeerPacket request;
        return Echoed() && end.ReceivePacket(request) == PeerReceive::Ok && request.type == type;
    }
    // The line's other end goes away, as an unplugged adapter's does.
    void HangUp() { line.reset(); }

    Pty pty;
    std::unique_ptr<FdPort> line;
    MonotonicTickSource ticks;
    Peer end;
    std::unique_ptr<ChildProcess> client;
};

} // namespace

// A name's length travels in one byte: a longer name would wrap it and
// the rest of the name would be read as what follows the request.
TEST(ClientFaults, NameLongerThan255BytesIsRefusedBeforeAnythingIsSent)
{
    TempDir local;
    const std::string longName(300, 'a');
    const auto file = local.Write("data.bin", Pattern(10));
    const struct {
        std::vector<std::string> verb;
        std::string says;
    } cases[] = {
        {{"load", longName, (local.path() / "out.prg").string()}, "torvane-client: load aaaaaaaaaaaaaaaa...: "},
        {{"save", file.string(), longName}, "torvane-client: save aaaaaaaaaaaaaaaa...: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb[0]);
        ClientOnALine s;
        s.Run(c.verb);
        EXPECT_EQ(s.client->Wait(), 1);
        EXPECT_EQ(s.client->Errors(), c.says + "the name is too long: it holds at most 255 bytes, not 300\n");
        uint8_t byte = 0;
        EXPECT_FALSE(s.end.ReceiveByte(byte, 200)) << "sent " << int(byte);
    }

    // 255 bytes go out whole.
    ClientOnALine s;
    s.Run({"load", longName.substr(0, 255), (local.path() / "out.prg").string()});
    ASSERT_TRUE(s.Echoed());
    PeerPacket request;
    ASSERT_EQ(s.end.ReceivePacket(request), PeerReceive::Ok);
    EXPECT_EQ(request.payload, std::vector<uint8_t>(255, 'A'));
    s.end.SendRaw(OpenErrorWire);
    EXPECT_EQ(s.client->Wait(), 1);
}

// What an earlier run left unread on the line (here the tail of a packet)
// is not taken for the answer to this run's 0x10.
TEST(ClientFaults, BytesLeftOnTheLineByAnEarlierRunAreDiscarded)
{
    ClientOnALine s;
    // The line as the earlier run left it: raw, closed, with input pending.
    const int earlier = ::open(s.pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(earlier, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(earlier, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(earlier, TCSANOW, &raw), 0);
    ::close(earlier);
    s.end.SendRaw(Concat({{0x82, 0x00}, DataWire(Pattern(40))}));

    s.Run({"ping"});
    ASSERT_TRUE(s.Echoed());
    EXPECT_EQ(s.client->Wait(), 0) << s.client->Errors();
    EXPECT_EQ(s.client->Output(), "Server answered 0xEF\n");
}

// A device that answers the 0x10 and then never stops sending: no silence
// ever comes to end a damaged packet.
TEST(ClientFaults, LineThatNeverFallsQuietEndsALoadWithAMessage)
{
    TempDir local;
    ClientOnALine s;
    s.Run({"load", "game.prg", (local.path() / "game.prg").string()});
    ASSERT_TRUE(s.Echoed());
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        while (flooding) {
            if (!s.line->TryWrite(0x55))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const int status = s.client->Wait();
    flooding = false;
    flood.join();

    EXPECT_EQ(status, 1);
    EXPECT_EQ(s.client->Errors(), "torvane-client: load game.prg: bytes keep coming without a pause, which no "
                                  "server does: is another program or device on the line?\n");
    EXPECT_EQ(local.Names(), std::vector<std::string>());
}

// The server acknowledges blocks ahead and then reads nothing more, so the
// client's writes come to a stop; then the line hangs up, or stays as it is.
TEST(ClientFaults, SendThatCannotGoOnEndsWithAMessage)
{
    TempDir local;
    const auto file = local.Write("big.bin", Pattern(1024 * 1024));
    const struct {
        bool hangUp;
        std::string says;
        std::chrono::seconds within;
    } cases[] = {
        {true, " is gone (", std::chrono::seconds(3)},
        {false, " took no byte for 5 seconds: the other end reads nothing (on a serial cable: CTS is not raised)\n",
         std::chrono::seconds(10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hangUp ? "hang-up" : "held back");
        ClientOnALine s;
        s.Run({"save", file.string(), "BIG"});
        ASSERT_TRUE(s.Requested(ptSave));
        std::vector<uint8_t> acks;
        for (int i = 0; i < 300; ++i)
            acks.insert(acks.end(), OkWire.begin(), OkWire.end());
        s.end.SendRaw(acks);
        // Long enough for the line to fill.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(s.client->Wait(std::chrono::milliseconds(0)), -1) << "it should be held in the send";
        if (c.hangUp)
            s.HangUp();

        EXPECT_EQ(s.client->Wait(c.within), 1);
        EXPECT_EQ(s.client->Errors().rfind("torvane-client: " + s.pty.slavePath() + c.says, 0), 0u)
            << s.client->Errors();
    }
}

// However a load ends before its file is complete, the file it was
// written into beside OUT goes with it.
TEST(ClientFaults, EveryWayOutOfALoadRemovesItsPartFile)
{
    TempDir local;
    for (const int way : {SIGINT, SIGTERM, SIGHUP, 0}) {
        SCOPED_TRACE(way == 0 ? "hang-up" : strsignal(way));
        ClientOnALine s;
        s.Run({"load", "game.prg", (local.path() / "game.prg").string()});
        ASSERT_TRUE(s.Requested(ptLoad));
        s.end.SendRaw(OkWire);
        PeerPacket next;
        ASSERT_EQ(s.end.ReceivePacket(next), PeerReceive::Ok);
        s.end.SendRaw(DataWire(Pattern(255)));
        ASSERT_EQ(s.end.ReceivePacket(next), PeerReceive::Ok);
        ASSERT_EQ(local.Names().size(), 1u) << "the part file exists while the load runs";

        if (way != 0) {
            s.client->Signal(way);
            s.client->Wait();
            EXPECT_EQ(s.client->StopSignal(), way);
        } else {
            s.HangUp();
            EXPECT_EQ(s.client->Wait(), 1);
            EXPECT_EQ(s.client->Errors(), "torvane-client: " + s.pty.slavePath() + " is gone (hung up)\n");
        }
        EXPECT_EQ(local.Names(), std::vector<std::string>());
    }
}

// A device that keeps a load going where no server would: a data packet
// without data after each ptOk, or only zero bytes, which read as such
// packets; or a listing that does not end. The client stops with a
// message, and cancels the transfer.
TEST(ClientFaults, TransferThatWouldNotEndStopsWithAMessage)
{
    TempDir local;
    const std::string out = (local.path() / "game.prg").string();
    const std::string noServer =
        "a data packet without data came, which no server sends: is another program or device on the line?\n";
    const struct {
        const char* what;
        std::vector<std::string> verb;
        // The answer to each ptOk; empty: zero bytes without a pause.
        std::vector<uint8_t> block;
        std::string says;
    } cases[] = {
        {"empty blocks", {"load", "game.prg", out}, DataWire({}), "torvane-client: load game.prg: " + noServer},
        {"zero bytes", {"load", "game.prg", out}, {}, "torvane-client: load game.prg: " + noServer},
        {"a listing without end",
         {"dir"},
         DataWire(Pattern(255)),
         "torvane-client: dir: the listing does not end: it ran past 65536 bytes, more than any listing holds\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientOnALine s;
        s.Run(c.verb);
        ASSERT_TRUE(s.Requested(ptLoad));
        s.end.SendRaw(OkWire);
        std::atomic<bool> flooding{c.block.empty()};
        std::thread flood([&] {
            while (flooding) {
                if (!s.line->TryWrite(0x00))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        PeerPacket next;
        // Without the stop the device would answer for ever; the test
        // gives up after many times the bound.
        for (int answered = 0; !flooding && answered < 2000; ++answered) {
            if (s.end.ReceivePacket(next) != PeerReceive::Ok || next.type != ptOk)
                break;
            s.end.SendRaw(c.block);
        }
        const int status = s.client->Wait();
        flooding = false;
        flood.join();

        EXPECT_EQ(status, 1);
        EXPECT_EQ(s.client->Errors(), c.says);
        if (!c.block.empty()) {
            EXPECT_EQ(next.type, ptCancel);
        }
        EXPECT_EQ(local.Names(), std::vector<std::string>());
    }
}

// A stop (Ctrl+C, SIGTERM, SIGHUP) that comes while the server is inside a
// transfer ends the transfer with ptCancel before the client ends as the
// signal ends it: the server would otherwise take the next 0x10 for the
// C64 breaking the transfer off, and leave it unanswered. A server that is
// not inside one gets nothing more.
TEST(ClientFaults, StopInsideATransferCancelsItBeforeTheClientEnds)
{
    TempDir local;
    const std::string out = (local.path() / "game.prg").string();
    const auto file = local.Write("data.bin", Pattern(1000)).string();
    enum class Awaiting { Echo, AcceptedRequest, RefusedRequest, Block, BlockTaken };
    const struct {
        const char* what;
        Awaiting awaiting;
        int signal;
        bool cancels;
    } cases[] = {
        {"a block of a load", Awaiting::Block, SIGINT, true},
        {"the answer to a block of a save", Awaiting::BlockTaken, SIGTERM, true},
        {"the answer to a request, which accepts it", Awaiting::AcceptedRequest, SIGHUP, true},
        {"the answer to a request, which refuses it", Awaiting::RefusedRequest, SIGINT, false},
        {"the echo", Awaiting::Echo, SIGTERM, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientOnALine s;
        const bool save = c.awaiting == Awaiting::BlockTaken;
        s.Run(save ? std::vector<std::string>{"save", file, "DATA"}
                   : std::vector<std::string>{"load", "game.prg", out});
        PeerPacket packet;
        switch (c.awaiting) {
        case Awaiting::Echo: {
            uint8_t attention = 0;
            ASSERT_TRUE(s.end.ReceiveByte(attention, 5000));
            break;
        }
        case Awaiting::AcceptedRequest:
        case Awaiting::RefusedRequest: ASSERT_TRUE(s.Requested(ptLoad)); break;
        case Awaiting::Block:
            ASSERT_TRUE(s.Requested(ptLoad));
            s.end.SendRaw(OkWire);
            ASSERT_EQ(s.end.ReceivePacket(packet), PeerReceive::Ok);
            s.end.SendRaw(DataWire(Pattern(255)));
            ASSERT_EQ(s.end.ReceivePacket(packet), PeerReceive::Ok);
            ASSERT_EQ(packet.type, ptOk);
            break;
        case Awaiting::BlockTaken:
            ASSERT_TRUE(s.Requested(ptSave));
            s.end.SendRaw(OkWire);
            ASSERT_EQ(s.end.ReceivePacket(packet), PeerReceive::Ok);
            ASSERT_EQ(packet.type, ptData);
            break;
        }

        s.client->Signal(c.signal);
        if (c.awaiting == Awaiting::AcceptedRequest || c.awaiting == Awaiting::RefusedRequest) {
            // A server answers a request at once; the client waits for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_EQ(s.client->Wait(std::chrono::milliseconds(0)), -1) << "ended without waiting for the answer";
            s.end.SendRaw(c.awaiting == Awaiting::AcceptedRequest ? OkWire : OpenErrorWire);
        }
        if (c.cancels) {
            ASSERT_EQ(s.end.ReceivePacket(packet), PeerReceive::Ok);
            EXPECT_EQ(packet.type, ptCancel);
        }
        s.client->Wait();
        EXPECT_EQ(s.client->StopSignal(), c.signal);
        uint8_t byte = 0;
        EXPECT_FALSE(s.end.ReceiveByte(byte, 200)) << "sent " << int(byte);
        EXPECT_EQ(local.Names(), std::vector<std::string>{"data.bin"});
    }
}

// A stop signal the client was started with ignored stays ignored: a load
// run under nohup outlives the terminal that started it.
TEST(ClientFaults, StopSignalStartedIgnoredStaysIgnored)
{
    TempDir local;
    ClientOnALine s;
    s.Run({"load", "game.prg", (local.path() / "game.prg").string()}, {"/usr/bin/nohup"});
    ASSERT_TRUE(s.Requested(ptLoad));
    s.end.SendRaw(OkWire);
    PeerPacket next;
    ASSERT_EQ(s.end.ReceivePacket(next), PeerReceive::Ok);
    s.end.SendRaw(DataWire(Pattern(255)));
    ASSERT_EQ(s.end.ReceivePacket(next), PeerReceive::Ok);

    s.client->Signal(SIGHUP);
    s.end.SendRaw(EndWire);
    EXPECT_EQ(s.client->Wait(), 0) << s.client->Errors();
    EXPECT_TRUE(local.Read("game.prg") == Pattern(255));
}
