// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/CableSimulator.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "protocol/ListingFormat.h"
#include "support/ChildProcess.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"
#include "support/TextCount.h"
#include "support/TransferWire.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <termios.h>
#include <thread>

using namespace torvane;
using namespace torvane::test;

namespace {

constexpr size_t FileSize = 300 * 1024;
constexpr uint64_t PacketSize = 259; // a full block on the wire

// The real server serving a fresh directory on one end of the cable and
// the client, run once per verb, on the other.
struct HeadlessTransfer : ::testing::Test {
    explicit HeadlessTransfer(std::vector<std::string> options = {}, CableOptions line = {})
        : cable(line), server(ServerCommand(std::move(options)))
    {
    }

    std::vector<std::string> ServerCommand(std::vector<std::string> options) const
    {
        options.insert(options.begin(), {TORVANE_BIN, "--headless", "--device", "COM1=" + cable.FirstPath(), "--dir",
                                         served.path().string()});
        return options;
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.WaitForOutput(Printed({Waiting}))) << server.Output() << server.Errors();
    }

    void TearDown() override
    {
        server.Signal(SIGTERM);
        EXPECT_EQ(server.Wait(), 0) << server.Errors();
    }

    // Runs the client to its end; its output stays in `client`.
    int Client(std::vector<std::string> verb)
    {
        StartClient(std::move(verb));
        return client->Wait(std::chrono::seconds(60));
    }
    void StartClient(std::vector<std::string> verb)
    {
        std::vector<std::string> argv{TORVANE_CLIENT_BIN, "--device", cable.SecondPath()};
        argv.insert(argv.end(), verb.begin(), verb.end());
        client = std::make_unique<ChildProcess>(argv);
    }

    TempDir served;
    TempDir local;
    CableSimulator cable;
    ChildProcess server;
    std::unique_ptr<ChildProcess> client;
};

// With --verbose the server also sums up each finished transfer.
struct VerboseHeadlessTransfer : HeadlessTransfer {
    VerboseHeadlessTransfer() : HeadlessTransfer({"--verbose"}) {}
};

// At the serial line's own rate, so that a transfer takes its time.
struct PacedHeadlessTransfer : HeadlessTransfer {
    PacedHeadlessTransfer() : HeadlessTransfer({}, CableOptions{115200}) {}
};

} // namespace

TEST_F(HeadlessTransfer, LoadComesOutEqualThoughABlockIsDamagedOnItsWay)
{
    const auto content = Pattern(FileSize);
    served.Write("Big.bin", content);
    // A payload byte of the eleventh block, behind the echo and the ptOk.
    cable.Damage(CableSimulator::FirstToSecond, 1 + 3 + 10 * PacketSize + 3 + 100);
    const auto out = (local.path() / "big.bin").string();

    ASSERT_EQ(Client({"load", "big.bin", out}), 0) << client->Errors();
    EXPECT_TRUE(local.Read("big.bin") == content);
    EXPECT_EQ(client->Output(), "Loaded " + std::to_string(FileSize) + " bytes into " + out + "\n");
    EXPECT_NE(server.Output().find("Sending file:Big.bin\n"), std::string::npos) << server.Output();
    // Echo, ptOk, the full blocks with the damaged one twice, the last
    // block, ptEnd.
    EXPECT_EQ(cable.Relayed(CableSimulator::FirstToSecond),
              1 + 3 + (FileSize / 255 + 1) * PacketSize + (FileSize % 255 + 4) + 3);
}

TEST_F(HeadlessTransfer, SaveComesOutEqualThoughABlockIsDamagedOnItsWay)
{
    const auto content = Pattern(FileSize, 5);
    const auto file = local.Write("data.bin", content);
    // A payload byte of the twenty-first block, behind 0x10 and the request.
    cable.Damage(CableSimulator::SecondToFirst, 1 + (4 + 8) + 20 * PacketSize + 3 + 50);

    ASSERT_EQ(Client({"save", file.string()}), 0) << client->Errors();
    EXPECT_EQ(client->Output(), "Saved " + std::to_string(FileSize) + " bytes as data.bin\n");
    // Back to waiting: the ptEnd has closed the file.
    ASSERT_TRUE(server.WaitForOutput(Printed({"Getting file: data.bin", "Bad Received Packet", Waiting})))
        << server.Output();
    EXPECT_TRUE(served.Read("data.bin") == content);
}

TEST_F(HeadlessTransfer, MissingFileAndRefusedSaveFailWithAMessage)
{
    const auto out = local.path() / "nothing";
    EXPECT_EQ(Client({"load", "nothing", out.string()}), 1);
    EXPECT_EQ(client->Errors(), "torvane-client: load nothing: no such file on the server\n");
    EXPECT_FALSE(std::filesystem::exists(out));

    std::filesystem::create_directory(served.path() / "taken");
    const auto file = local.Write("x", Pattern(10)).string();
    EXPECT_EQ(Client({"save", file, "TAKEN"}), 1);
    EXPECT_EQ(client->Errors(), "torvane-client: save " + file + ": the server cannot create TAKEN\n");
}

// Ctrl+C in the middle of a load: the client ends the transfer before it
// goes, so the server is back waiting for a command at once and the next
// verb's 0x10 is answered the first time.
TEST_F(PacedHeadlessTransfer, ClientStoppedInALoadLeavesTheServerWaitingForACommand)
{
    served.Write("big.bin", Pattern(FileSize));
    StartClient({"load", "big.bin", (local.path() / "big.bin").string()});
    for (int turn = 0; turn < 500 && cable.Relayed(CableSimulator::FirstToSecond) < 10 * PacketSize; ++turn)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(cable.Relayed(CableSimulator::FirstToSecond), 10 * PacketSize) << server.Output();

    client->Signal(SIGINT);
    client->Wait(std::chrono::seconds(60));
    EXPECT_EQ(client->StopSignal(), SIGINT);
    EXPECT_TRUE(server.WaitForOutput(Printed({"Sending file:big.bin", Waiting}))) << server.Output();
    EXPECT_EQ(local.Names(), std::vector<std::string>());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Client({"ping"}), 0) << client->Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900)) << "no second 0x10";
}

// A ping ends the transaction it opened, so the server is back waiting
// for a command when it returns and the next verb is answered at once.
TEST_F(HeadlessTransfer, ClientPingEndsItsTransactionAndTheNextVerbFollowsAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Client({"ping"}), 0) << client->Errors();
    EXPECT_EQ(client->Output(), "Server answered 0xEF\n");
    EXPECT_EQ(Client({"dir"}), 0) << client->Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900)) << "no limit ran out";
    EXPECT_TRUE(server.WaitForOutput(Printed({Waiting, "Action", Waiting, "Action", "Sending file:$", Waiting})))
        << server.Output();
}

// A run that opened a transaction and sent no request leaves the server
// waiting for one: the verb's first 0x10 lands in that wait, unanswered,
// and its second, once the server has given up, opens the transaction.
TEST_F(HeadlessTransfer, VerbWhose0x10GoesUnansweredTriesOnceMoreAfterTheServersLimit)
{
    {
        const int line = ::open(cable.SecondPath().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(line, 0);
        termios raw{};
        ASSERT_EQ(tcgetattr(line, &raw), 0);
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(line, TCSANOW, &raw), 0);
        FdPort port(line);
        MonotonicTickSource ticks;
        ASSERT_TRUE(Peer(port, ticks).OpenTransaction());
    }
    ASSERT_EQ(Client({"dir"}), 0) << client->Errors();
    EXPECT_EQ(client->Errors(), "");
    EXPECT_TRUE(
        server.WaitForOutput(Printed({"Action", "TimeOut error", Waiting, "Action", "Sending file:$", Waiting})))
        << server.Output();
}

// On a terminal the progress line ends as the transfer's summary, and that
// is the only one on the screen; standard output sent elsewhere still
// gets the outcome.
TEST_F(HeadlessTransfer, OnATerminalATransferIsSummedUpOnce)
{
    served.Write("game.prg", Pattern(1000));
    const auto file = local.Write("notes.txt", Pattern(600)).string();
    const auto out = (local.path() / "game.prg").string();
    const auto kept = local.path() / "kept.txt";
    const struct {
        std::string verb;
        std::string summary;
        std::string outcome;
    } cases[] = {
        {"load game.prg " + out, "Loaded game.prg into " + out + ": 1000 bytes in ", "Loaded 1000 bytes into " + out},
        {"save " + file + " NOTES.TXT", "Saved " + file + " as NOTES.TXT: 600 bytes in ",
         "Saved 600 bytes as NOTES.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        const std::string command = std::string(TORVANE_CLIENT_BIN) + " --device " + cable.SecondPath() + ' ' + c.verb;
        // `script` runs it on a terminal of its own and copies the screen.
        ChildProcess onTerminal({"/usr/bin/script", "-qec", command, "/dev/null"});
        ASSERT_EQ(onTerminal.Wait(std::chrono::seconds(30)), 0) << onTerminal.Output();
        EXPECT_EQ(Occurrences(onTerminal.Output(), c.summary), 1u) << onTerminal.Output();
        EXPECT_EQ(onTerminal.Output().find(c.outcome), std::string::npos) << onTerminal.Output();

        ChildProcess outputKept({"/usr/bin/script", "-qec", command + " >" + kept.string(), "/dev/null"});
        ASSERT_EQ(outputKept.Wait(std::chrono::seconds(30)), 0) << outputKept.Output();
        EXPECT_EQ(Occurrences(outputKept.Output(), c.summary), 1u) << outputKept.Output();
        const auto saved = local.Read("kept.txt");
        EXPECT_EQ(std::string(saved.begin(), saved.end()), c.outcome + "\n");
    }
}

TEST_F(HeadlessTransfer, DirPrintsTheListingAsTheC64ListsItAndStoresItsImage)
{
    std::filesystem::create_directory(served.path() / "Games");
    served.Write("Notes.txt", Pattern(300));
    served.Write("Pac Man Deluxe.prg", Pattern(300));
    std::filesystem::permissions(served.Write("readme.txt", Pattern(1000)), std::filesystem::perms::owner_read);
    // 65536 blocks: the line number wraps to 0 and "!" says so.
    std::filesystem::resize_file(served.Write("huge.dat", {}), 65535 * 254 + 1);
    const auto raw = local.path() / "dir.prg";

    ASSERT_EQ(Client({"dir", "--raw", raw.string()}), 0) << client->Errors();
    const auto blanks = [](size_t count) { return std::string(count, ' '); };
    EXPECT_EQ(client->Output(), "0 \" KORIV TORVANE   \" V4.0\n"
                                "0    \"..\"" +
                                    blanks(15) +
                                    "DIR  \n"
                                    "0    \"GAMES\"" +
                                    blanks(12) +
                                    "DIR  \n"
                                    "0    \"HUGE.DAT\"" +
                                    blanks(8) +
                                    "!PRG  \n"
                                    "2    \"NOTES.TXT\"" +
                                    blanks(8) +
                                    "PRG  \n"
                                    "2    \"PACMAN\u03C01.PRG\"" +
                                    blanks(5) +
                                    "PRG  \n"
                                    "4    \"README.TXT\"" +
                                    blanks(7) +
                                    "PRG< \n"
                                    "8  BLOCKS FULL." +
                                    blanks(7) + "\n");
    EXPECT_NE(server.Output().find(Printed({"Sending file:$", Waiting})), std::string::npos) << server.Output();

    // The image as a C64 or an emulator loads it: to 0x0401, six entries.
    const auto image = local.Read("dir.prg");
    ASSERT_EQ(image.size(), 59u + 6 * 32);
    EXPECT_TRUE(std::equal(torvane::ListHeader.begin(), torvane::ListHeader.end(), image.begin()));
    EXPECT_TRUE(std::equal(torvane::ListTrailer.begin(), torvane::ListTrailer.end(), image.end() - 23));
}

TEST_F(VerboseHeadlessTransfer, EachFinishedLoadAndSaveIsSummedUp)
{
    served.Write("Game.prg", Pattern(1000));
    ASSERT_EQ(Client({"load", "game.prg", (local.path() / "game.prg").string()}), 0) << client->Errors();
    ASSERT_EQ(Client({"save", local.Write("notes.txt", Pattern(600)).string()}), 0) << client->Errors();
    // A listing is no file's transfer.
    ASSERT_EQ(Client({"dir"}), 0) << client->Errors();
    // One that does not finish: no such file.
    EXPECT_EQ(Client({"load", "nothing", (local.path() / "nothing").string()}), 1);
    ASSERT_TRUE(server.WaitForOutput(Printed({"Sending file:nothing", "nothing not sent: No such file or directory",
                                              "[status] " + StatusText("Waiting..."), Waiting})))
        << server.Output();

    const std::string output = server.Output();
    const std::regex summary(R"(\n(Sent|Received) (\S+): (\d+) bytes in \d+\.\d s, \d+\.\d kB/s\n)");
    std::vector<std::string> summaries;
    for (std::sregex_iterator it(output.begin(), output.end(), summary), end; it != end; ++it)
        summaries.push_back((*it)[1].str() + ' ' + (*it)[2].str() + ' ' + (*it)[3].str());
    EXPECT_EQ(summaries, (std::vector<std::string>{"Sent Game.prg 1000", "Received notes.txt 600"})) << output;
    // Each follows its transfer's last log line, before the next wait.
    EXPECT_NE(output.find("Sending file:Game.prg\nSent Game.prg: "), std::string::npos) << output;
}

TEST_F(HeadlessTransfer, NoSummaryWithoutVerbose)
{
    served.Write("Game.prg", Pattern(1000));
    ASSERT_EQ(Client({"load", "game.prg", (local.path() / "game.prg").string()}), 0) << client->Errors();
    ASSERT_TRUE(server.WaitForOutput(Printed({"Sending file:Game.prg", Waiting}))) << server.Output();
}

// A long name is listed by its 8.3 alias, whose "~" a C64 shows as pi; the
// name as the listing shows it loads the file, pi and all.
TEST_F(HeadlessTransfer, ANameLoadsAsTheListingShowsIt)
{
    served.Write("My Great Game.prg", Pattern(700));
    ASSERT_EQ(Client({"dir"}), 0) << client->Errors();
    const std::string shown = "MYGREA\u03C01.PRG";
    EXPECT_NE(client->Output().find('"' + shown + '"'), std::string::npos) << client->Output();

    const auto out = local.path() / "game.prg";
    ASSERT_EQ(Client({"load", shown, out.string()}), 0) << client->Errors();
    EXPECT_EQ(local.Read("game.prg"), Pattern(700));
    EXPECT_TRUE(server.WaitForOutput(Printed({"Sending file:My Great Game.prg"}))) << server.Output();
}

struct VerboseDeletingTransfer : HeadlessTransfer {
    VerboseDeletingTransfer() : HeadlessTransfer({"--verbose", "--allow-delete"}) {}
};

// With --verbose a refusal is followed by its reason in the system's
// words, and a scratch by the name of what it removed.
TEST_F(VerboseDeletingTransfer, RefusalsSayWhyAndAScratchWhatItRemoved)
{
    served.Write("notes.bin", Pattern(10));
    EXPECT_EQ(Client({"load", "nosuch.prg", (local.path() / "x").string()}), 1);
    EXPECT_TRUE(
        server.WaitForOutput(Printed({"Sending file:nosuch.prg", "nosuch.prg not sent: No such file or directory"})))
        << server.Output();
    EXPECT_EQ(Client({"cmd", "s:note*"}), 0) << client->Errors();
    EXPECT_TRUE(server.WaitForOutput(Printed({"Deleting file: note*", "Deleted notes.bin"}))) << server.Output();
}
