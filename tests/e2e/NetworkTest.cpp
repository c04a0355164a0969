// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "link/network/NetworkPort.h"
#include "link/network/Sockets.h"
#include "peer/Peer.h"
#include "peer/PeerTransfers.h"
#include "support/ByteLiterals.h"
#include "support/ChildProcess.h"
#include "support/CutShortTransfers.h"
#include "support/LoopbackListener.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// Files that the framing must carry unchanged: every byte 0xFF, and the
// pairs that look like modem-line messages.
std::vector<uint8_t> AllFF()
{
    // 3000 bytes of 0xFF; the ip232 framing must double every one of them.
    return std::vector<uint8_t>(3000, 0xFF);
}
std::vector<uint8_t> LineMessagePairs()
{
    // 500 groups of five bytes, 2500 in all: the pairs 0xFF 0x00 and 0xFF 0x01, then the low byte
    // of i (i = 300 gives 44).
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 500; ++i)
        for (const int b : {0xFF, 0x00, 0xFF, 0x01, i & 0xFF})
            bytes.push_back(uint8_t(b));
    return bytes;
}

// The real server listening on an ephemeral loopback port, serving a
// fresh folder.
struct ListeningServer {
    explicit ListeningServer(const std::string& form = "listen:0")
        : server({TORVANE_BIN, "--headless", "--device", "COM1=" + form, "--dir", served.path().string()})
    {
        if (!server.WaitForOutput(Printed({Waiting})))
            return;
        std::smatch found;
        const std::string output = server.Output();
        if (std::regex_search(output, found, std::regex("Listening on 127\\.0\\.0\\.1:([0-9]+)\n")))
            port = found[1];
    }
    // The server is stopped by SIGTERM whenever a test's ListeningServer goes out of scope; its
    // exit status is not checked here.
    ~ListeningServer()
    {
        server.Signal(SIGTERM);
        server.Wait();
    }

    // A connection of this process, as an emulator makes it.
    std::unique_ptr<Device> Connect(bool ip232 = false) const
    {
        PortFailure failure;
        const NetworkEndpoint endpoint{NetworkEndpoint::Role::Connect, "127.0.0.1", port, ip232};
        // The connection is given 2000 to succeed. On failure the expectation records the reason
        // and nullptr is returned, so callers assert on it before use.
        auto connection = ConnectOnce(endpoint, 2000, failure);
        EXPECT_NE(connection, nullptr) << failure.Text();
        return connection;
    }
    // Runs the client to its end; its output stays in `client`.
    int Client(std::vector<std::string> verb, bool ip232 = false, const std::string& spelling = "connect:")
    {
        std::vector<std::string> argv{TORVANE_CLIENT_BIN, "--device",
                                      spelling + "127.0.0.1:" + port + (ip232 ? ",ip232" : "")};
        argv.insert(argv.end(), verb.begin(), verb.end());
        // Each call replaces the previous client, so a client's output can be read only until the
        // next call.
        client = std::make_unique<ChildProcess>(argv);
        // Gives the client up to 60 seconds and returns its exit status.
        return client->Wait(std::chrono::seconds(60));
    }

    TempDir served;
    ChildProcess server;
    std::string port;
    std::unique_ptr<ChildProcess> client;
};

} // namespace

TEST(Network, PingLoadAndSaveOverLoopbackAreByteExactWithAndWithoutIp232)
{
    // Both framings are run, each against a fresh server and a fresh port.
    for (const bool ip232 : {false, true}) {
        SCOPED_TRACE(ip232 ? "ip232" : "plain");
        ListeningServer test(ip232 ? "listen:0,ip232" : "listen:0");
        ASSERT_FALSE(test.port.empty()) << test.server.Output() << test.server.Errors();
        TempDir local;

        ASSERT_EQ(test.Client({"ping"}, ip232), 0) << test.client->Errors();
        EXPECT_EQ(test.client->Output(), "Server answered 0xEF\n");
        const struct {
            const char* name;
            std::vector<uint8_t> content;
        } files[] = {{"pattern.bin", Pattern(70000)}, {"ff.bin", AllFF()}, {"pairs.bin", LineMessagePairs()}};
        for (const auto& file : files) {
            SCOPED_TRACE(file.name);
            test.served.Write(file.name, file.content);
            const auto out = (local.path() / file.name).string();
            // Each file makes a round trip: it is loaded into the local folder, then saved back to
            // the server under a "copy-" name.
            ASSERT_EQ(test.Client({"load", file.name, out}, ip232), 0) << test.client->Errors();
            EXPECT_TRUE(local.Read(file.name) == file.content);

            const std::string copy = std::string("copy-") + file.name;
            ASSERT_EQ(test.Client({"save", out, copy}, ip232), 0) << test.client->Errors();
            // The copy is read only after the server logs the save and is waiting again, so the
            // file is complete on disk.
            ASSERT_TRUE(test.server.WaitForOutput(Printed({"Getting file: " + copy, Waiting}))) << test.server.Output();
            EXPECT_TRUE(test.served.Read(copy) == file.content);
        }
        const std::string output = test.server.Output();
        // Every client run is a connection of its own, so the log shows connections being made and
        // closed.
        EXPECT_NE(output.find("Connection from 127.0.0.1:"), std::string::npos) << output;
        EXPECT_NE(output.find("Connection closed\n"), std::string::npos) << output;
    }
}

// What the wire carries with the framing: the line-up message first, then
// the serial cable's bytes with every 0xFF doubled; the C64's line messages
// are no data.
TEST(Network, Ip232WireIsTheSerialWireWithFFDoubled)
{
    ListeningServer test("listen:0,ip232");
    ASSERT_FALSE(test.port.empty()) << test.server.Output();
    test.served.Write("ff.bin", std::vector<uint8_t>(10, 0xFF));
    // The connection is made without framing on this side, so the test sees the bytes as the
    // server puts them on the wire, doubled 0xFF included.
    auto raw = test.Connect(false);
    ASSERT_NE(raw, nullptr);
    MonotonicTickSource ticks;
    Peer peer(*raw, ticks);
    // Reads up to count bytes, each given 2000; a byte that never comes stops the loop and leaves
    // zeros in the rest of the vector.
    const auto receive = [&](size_t count) {
        std::vector<uint8_t> got(count);
        for (uint8_t& b : got)
            if (!peer.ReceiveByte(b, 2000))
                break;
        return got;
    };

    // The first two bytes from the server are its line-up message.
    EXPECT_EQ(receive(2), Bytes({0xFF, 0x01}));
    // Both 0xFF pairs are line messages, so the only data byte is 0x10; it gets the same 0xEF that
    // the ping client reports.
    peer.SendRaw(Bytes({0xFF, 0x00, 0xFF, 0x01, 0x10}));
    EXPECT_EQ(receive(1), Bytes({0xEF}));
    peer.SendPacket(ptLoad, AsBytes("FF.BIN"));
    EXPECT_EQ(receive(3), OkWire);
    peer.SendStatus(ptOk);
    std::vector<uint8_t> framed;
    // Builds the expected wire: the data block of ten 0xFF bytes, with each 0xFF, data or framing,
    // sent twice.
    for (const uint8_t b : DataWire(std::vector<uint8_t>(10, 0xFF))) {
        framed.push_back(b);
        if (b == 0xFF)
            framed.push_back(0xFF);
    }
    EXPECT_EQ(receive(framed.size()), framed);
}

TEST(Network, ConnectionDroppedMidLoadOrMidSaveIsAPulledCable)
{
    ListeningServer test;
    ASSERT_FALSE(test.port.empty()) << test.server.Output();
    const auto content = Pattern(2000);
    test.served.Write("data.bin", content);

    {
        // The connection closes when this block ends, with the load begun but not finished.
        auto connection = test.Connect();
        ASSERT_NE(connection, nullptr);
        BeginLoad(*connection, "DATA.BIN");
    }
    ASSERT_TRUE(test.server.WaitForOutput(Printed({"Sending file:data.bin", "Connection closed", Waiting})))
        << test.server.Output();
    TempDir local;
    // A fresh client then loads the whole file, so the dropped connection left the server serving.
    ASSERT_EQ(test.Client({"load", "data.bin", (local.path() / "data.bin").string()}), 0) << test.client->Errors();
    EXPECT_TRUE(local.Read("data.bin") == content);

    {
        auto connection = test.Connect();
        ASSERT_NE(connection, nullptr);
        BeginSave(*connection, "CUT.BIN", content);
    }
    ASSERT_TRUE(test.server.WaitForOutput(
        Printed({"Getting file: cut.bin", "Connection closed", "Bad Received Packet", Waiting})))
        << test.server.Output();
    // The part of the save written before the drop stays on disk, here the first 510 bytes.
    EXPECT_TRUE(test.served.Read("cut.bin") == std::vector<uint8_t>(content.begin(), content.begin() + 510));
}

TEST(Network, SecondConnectionIsRefusedAndTheFirstTransferCompletes)
{
    ListeningServer test;
    ASSERT_FALSE(test.port.empty()) << test.server.Output();
    const auto content = Pattern(20000);
    test.served.Write("data.bin", content);
    MonotonicTickSource ticks;
    auto first = test.Connect();
    ASSERT_NE(first, nullptr);
    Peer peer(*first, ticks);
    PeerTransfers transfers(peer);
    std::vector<uint8_t> loaded;
    std::unique_ptr<Device> second;
    bool refused = false;

    // The third argument is a progress callback. On its first call it opens a second connection
    // while the first is between requests, then waits for the refusal to be logged. The check on
    // second keeps that to one attempt.
    const auto result = transfers.Load(
        AsBytes("DATA.BIN"),
        [&](std::span<const uint8_t> block) { loaded.insert(loaded.end(), block.begin(), block.end()); },
        [&](uint64_t) {
            if (second)
                return;
            // While the server waits for the first's next request.
            second = test.Connect();
            refused = test.server.WaitForOutput(" refused: another connection is open\n");
        });

    EXPECT_EQ(result.outcome, TransferOutcome::Done) << result.Message();
    EXPECT_TRUE(loaded == content);
    EXPECT_TRUE(refused) << test.server.Output();
    uint8_t byte = 0;
    ASSERT_NE(second, nullptr);
    // The refused connection yields no byte to read.
    EXPECT_FALSE(second->PollRead(byte));
    EXPECT_EQ(second->Loss(), 0) << "closed at once";
    // A refused connection is not logged as "Connection closed", and the first connection is still
    // open at this point.
    EXPECT_EQ(test.server.Output().find("Connection closed"), std::string::npos) << test.server.Output();
}

// All a second client sees of being turned away is its connection closed.
TEST(Network, SecondClientIsToldTheServerTurnedItAway)
{
    ListeningServer test;
    ASSERT_FALSE(test.port.empty()) << test.server.Output();
    const auto first = test.Connect();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(test.server.WaitForOutput("Connection from ")) << test.server.Output();

    // The client exits with 1 and explains the closed connection as a turn-away.
    EXPECT_EQ(test.Client({"ping"}), 1);
    EXPECT_EQ(test.client->Errors(), "torvane-client: connect:127.0.0.1:" + test.port +
                                         ": the server closed the connection before any answer: it turned it away, "
                                         "probably because another connection is open\n");
    EXPECT_TRUE(test.server.WaitForOutput(" refused: another connection is open\n")) << test.server.Output();
}

TEST(Network, ConnectOutReconnectsAfterALossAndServes)
{
    // A bridge of our own that drops the first connection.
    const int bridge = LoopbackListener();
    const std::string port = PortOf(bridge);
    TempDir served;
    ChildProcess server(
        {TORVANE_BIN, "--headless", "--device", "COM1=connect:127.0.0.1:" + port, "--dir", served.path().string()});
    // Waits up to ms for a connection and accepts it non-blocking; returns -1 if none came.
    const auto acceptWithin = [bridge](int ms) {
        pollfd pfd{bridge, POLLIN, 0};
        return poll(&pfd, 1, ms) > 0 ? accept4(bridge, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK) : -1;
    };

    const int dropped = acceptWithin(5000);
    ASSERT_GE(dropped, 0) << server.Output();
    ::close(dropped);
    const int kept = acceptWithin(5000);
    ASSERT_GE(kept, 0) << server.Output();
    ::close(bridge);
    FdPort cable(kept);
    MonotonicTickSource ticks;
    Peer peer(cable, ticks);
    served.Write("data.bin", Pattern(1000));
    PeerTransfers transfers(peer);
    std::vector<uint8_t> loaded;
    const auto result = transfers.Load(AsBytes("DATA.BIN"), [&](std::span<const uint8_t> block) {
        loaded.insert(loaded.end(), block.begin(), block.end());
    });
    EXPECT_EQ(result.outcome, TransferOutcome::Done) << result.Message();
    EXPECT_TRUE(loaded == Pattern(1000));

    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    const std::string output = server.Output();
    const std::string connected = "Connected to 127.0.0.1:" + port + "\n";
    EXPECT_NE(output.find("Initialising port COM1\nConnecting to 127.0.0.1:" + port + "\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find(connected), std::string::npos) << output;
    // Checks the order of events: "Connection closed" comes after the first "Connected", and a
    // second "Connected" comes after that.
    EXPECT_NE(output.find("Connection closed\n", output.find(connected)), std::string::npos) << output;
    EXPECT_NE(output.find(connected, output.find("Connection closed\n")), std::string::npos) << output;
}

TEST(Network, AddressInUseOrUnknownHostCannotInitializeThePortAndSaysWhy)
{
    const int taken = LoopbackListener();
    const std::string port = PortOf(taken);

    const struct {
        std::string form;
        std::string reasonStart;
    } cases[] = {
        {"listen:" + port, "127.0.0.1:" + port + ": Address already in use\n"},
        {"connect:no-such-host.invalid:23", "no-such-host.invalid:23: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        ChildProcess server({TORVANE_BIN, "--headless", "--device", "COM1=" + c.form});
        EXPECT_EQ(server.Wait(), 1);
        EXPECT_NE(server.Output().find("Initialising port COM1\nCan't initialize port COM1\n" + c.reasonStart),
                  std::string::npos)
            << server.Output();
    }
    ::close(taken);

    // A port that is not a number is a command-line error, status 2.
    ChildProcess badForm({TORVANE_BIN, "--headless", "--device", "COM1=listen:port"});
    EXPECT_EQ(badForm.Wait(), 2);
    EXPECT_NE(badForm.Errors().find("the port must be a number"), std::string::npos) << badForm.Errors();
}

TEST(Network, ListeningBeyondLoopbackWarnsWhoCanRead)
{
    ListeningServer test("listen:0.0.0.0:0");
    EXPECT_TRUE(test.server.WaitForOutput(
        "Warning: anyone who can reach this address can read the served files, and delete them with \"Protect "
        "deleting\" off\n"))
        << test.server.Output();
    EXPECT_NE(test.server.Output().find("Listening on 0.0.0.0:"), std::string::npos) << test.server.Output();
    // A default loopback server, built as a temporary, prints no warning; it is stopped at the end
    // of this statement.
    EXPECT_EQ(ListeningServer().server.Output().find("Warning"), std::string::npos);
}

// Each run of the client is a connection of its own; a ping ends its
// transaction before the connection closes.
TEST(Network, ClientPingEndsItsTransactionAndTheNextVerbFollowsAtOnce)
{
    ListeningServer test;
    ASSERT_FALSE(test.port.empty()) << test.server.Output();
    ASSERT_EQ(test.Client({"ping"}), 0) << test.client->Errors();
    ASSERT_EQ(test.Client({"dir"}), 0) << test.client->Errors();
    // The ping's connection logs an action and a wait before it closes, and no timeout follows, so
    // the ping closed its own transaction.
    EXPECT_TRUE(test.server.WaitForOutput(Printed({"Action", Waiting, "Connection closed", Waiting})))
        << test.server.Output();
    EXPECT_EQ(test.server.Output().find("TimeOut error"), std::string::npos) << test.server.Output();
}

// The client spells a server on the network as the server spells a
// connection out; its first spelling, tcp:, goes on working.
TEST(Network, ClientTakesTheServersSpellingAndItsOwnFirstOne)
{
    ListeningServer test;
    ASSERT_FALSE(test.port.empty()) << test.server.Output();
    for (const std::string spelling : {"connect:", "tcp:"}) {
        ASSERT_EQ(test.Client({"ping"}, false, spelling), 0) << spelling << test.client->Errors();
        EXPECT_EQ(test.client->Output(), "Server answered 0xEF\n");
    }
}

TEST(Network, ClientSaysWhyItCannotConnect)
{
    const int closed = LoopbackListener();
    const std::string port = PortOf(closed);
    ::close(closed);
    // Nothing listens on that port any more, so connecting to it is refused.
    const std::string refused = "torvane-client: cannot connect to 127.0.0.1:" + port + ": Connection refused\n";
    // Builds the expected command-line error: the reason, followed by the hint to try --help.
    const auto usageError = [](const std::string& reason) {
        return "torvane-client: --device: " + reason + "\nTry 'torvane-client --help' for more information.\n";
    };
    const struct {
        std::string device;
        int status;
        std::string says;
    } cases[] = {
        {"connect:127.0.0.1:" + port, 1, refused},
        {"tcp:127.0.0.1:" + port, 1, refused},
        // A form that is not well made is a wrong command line, in the
        // words the server's --device uses.
        {"tcp:127.0.0.1", 2, usageError("\"tcp:127.0.0.1\": expected connect:HOST:PORT")},
        {"connect:127.0.0.1:0", 2, usageError("\"connect:127.0.0.1:0\": the port must be a number from 1 to 65535")},
        {"listen:25232", 2,
         usageError("\"listen:25232\": the client connects to a listening server: connect:HOST:PORT")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        ChildProcess client({TORVANE_CLIENT_BIN, "--device", c.device, "ping"});
        EXPECT_EQ(client.Wait(), c.status);
        EXPECT_EQ(client.Errors(), c.says);
    }
}

// Each connection is a new emulator run, say: it finds the drive as just
// switched on, at the served folder's root, whatever the one before did.
TEST(Network, ANewConnectionStartsAtTheDefaultDrivesRoot)
{
    ListeningServer test;
    ASSERT_FALSE(test.port.empty()) << test.server.Output();
    std::filesystem::create_directory(test.served.path() / "games");
    test.served.Write("hello.prg", Pattern(300));
    // The cmd verb changes the current folder to GAMES on that connection. The load on the next
    // connection finds hello.prg only if the drive starts again at the root.
    ASSERT_EQ(test.Client({"cmd", "C:GAMES"}), 0) << test.client->Errors();
    const TempDir local;
    const auto out = (local.path() / "hello.prg").string();
    ASSERT_EQ(test.Client({"load", "hello.prg", out}), 0) << test.client->Errors();
    EXPECT_EQ(local.Read("hello.prg"), Pattern(300));
}
