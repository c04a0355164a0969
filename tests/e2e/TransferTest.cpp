#include "support/ChildProcess.h"
#include "support/PtyRelay.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

using namespace torvane::test;

namespace {

const std::string Waiting = "Waiting for command from C64...\n";
constexpr size_t FileSize = 300 * 1024;
constexpr uint64_t PacketSize = 259; // a full block on the wire

// The real server serving a fresh directory on one end of the cable and
// the client, run once per verb, on the other.
struct HeadlessTransfer : ::testing::Test {
    explicit HeadlessTransfer(std::vector<std::string> options = {})
        : server(ServerCommand(std::move(options)))
    {
    }

    std::vector<std::string> ServerCommand(std::vector<std::string> options) const
    {
        options.insert(options.begin(), {TORVANE_BIN, "--headless", "--device", "COM1=" + cable.FirstPath(), "--dir",
                                         served.path().string()});
        return options;
    }

    void SetUp() override { ASSERT_TRUE(server.WaitForOutput(Waiting)) << server.Output() << server.Errors(); }

    void TearDown() override
    {
        server.Signal(SIGTERM);
        EXPECT_EQ(server.Wait(), 0) << server.Errors();
    }

    // Runs the client to its end; its output stays in `client`.
    int Client(std::vector<std::string> verb)
    {
        std::vector<std::string> argv{TORVANE_CLIENT_BIN, "--device", cable.SecondPath()};
        argv.insert(argv.end(), verb.begin(), verb.end());
        client = std::make_unique<ChildProcess>(argv);
        return client->Wait(std::chrono::seconds(60));
    }

    TempDir served;
    TempDir local;
    PtyRelay cable;
    ChildProcess server;
    std::unique_ptr<ChildProcess> client;
};

// With --verbose the server also sums up each finished transfer.
struct VerboseHeadlessTransfer : HeadlessTransfer {
    VerboseHeadlessTransfer() : HeadlessTransfer({"--verbose"}) {}
};

} // namespace

TEST_F(HeadlessTransfer, LoadComesOutEqualThoughABlockIsDamagedOnItsWay)
{
    const auto content = Pattern(FileSize);
    served.Write("Big.bin", content);
    // A payload byte of the eleventh block, behind the echo and the ptOk.
    cable.Damage(PtyRelay::FirstToSecond, 1 + 3 + 10 * PacketSize + 3 + 100);
    const auto out = (local.path() / "big.bin").string();

    ASSERT_EQ(Client({"load", "big.bin", out}), 0) << client->Errors();
    EXPECT_TRUE(local.Read("big.bin") == content);
    EXPECT_EQ(client->Output(), "Loaded " + std::to_string(FileSize) + " bytes into " + out + "\n");
    EXPECT_NE(server.Output().find("Sending file:Big.bin\n"), std::string::npos) << server.Output();
    // Echo, ptOk, the full blocks with the damaged one twice, the last
    // block, ptEnd.
    EXPECT_EQ(cable.Relayed(PtyRelay::FirstToSecond), 1 + 3 + (FileSize / 255 + 1) * PacketSize + (FileSize % 255 + 4) + 3);
}

TEST_F(HeadlessTransfer, SaveComesOutEqualThoughABlockIsDamagedOnItsWay)
{
    const auto content = Pattern(FileSize, 5);
    const auto file = local.Write("data.bin", content);
    // A payload byte of the twenty-first block, behind 0x10 and the request.
    cable.Damage(PtyRelay::SecondToFirst, 1 + (4 + 8) + 20 * PacketSize + 3 + 50);

    ASSERT_EQ(Client({"save", file.string()}), 0) << client->Errors();
    EXPECT_EQ(client->Output(), "Saved " + std::to_string(FileSize) + " bytes as data.bin\n");
    // Back to waiting: the ptEnd has closed the file.
    ASSERT_TRUE(server.WaitForOutput("Getting file: data.bin\nBad Received Packet\n" + Waiting)) << server.Output();
    EXPECT_TRUE(served.Read("data.bin") == content);
}

TEST_F(HeadlessTransfer, MissingFileAndRefusedSaveFailWithAMessage)
{
    const auto out = local.path() / "nothing";
    EXPECT_EQ(Client({"load", "nothing", out.string()}), 1);
    EXPECT_NE(client->Errors().find("ptOpenError"), std::string::npos) << client->Errors();
    EXPECT_FALSE(std::filesystem::exists(out));

    std::filesystem::create_directory(served.path() / "taken");
    EXPECT_EQ(Client({"save", local.Write("x", Pattern(10)).string(), "TAKEN"}), 1);
    EXPECT_NE(client->Errors().find("ptOpenError"), std::string::npos) << client->Errors();
}

TEST_F(HeadlessTransfer, ClientPingOpensATransaction)
{
    EXPECT_EQ(Client({"ping"}), 0) << client->Errors();
    EXPECT_EQ(client->Output(), "Server answered 0xEF\n");
    EXPECT_TRUE(server.WaitForOutput(Waiting + "Action\nTimeOut error\n" + Waiting)) << server.Output();
}

TEST_F(VerboseHeadlessTransfer, EachFinishedLoadAndSaveIsSummedUp)
{
    served.Write("Game.prg", Pattern(1000));
    ASSERT_EQ(Client({"load", "game.prg", (local.path() / "game.prg").string()}), 0) << client->Errors();
    ASSERT_EQ(Client({"save", local.Write("notes.txt", Pattern(600)).string()}), 0) << client->Errors();
    // One that does not finish: no such file.
    EXPECT_EQ(Client({"load", "nothing", (local.path() / "nothing").string()}), 1);
    ASSERT_TRUE(server.WaitForOutput("Sending file:nothing\n[status] Torvane V5.2 Waiting...\n" + Waiting))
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
    ASSERT_TRUE(server.WaitForOutput("Sending file:Game.prg\n" + Waiting)) << server.Output();
}
