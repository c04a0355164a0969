// SPDX-License-Identifier: GPL-3.0-or-later
// Saves by the real server run as an ordinary user over files whose folder
// takes no replacement beside them: what the C64 was told was saved is
// stored, what it broke off leaves the old file, and serving goes on.
#include "link/TickSource.h"
#include "link/network/NetworkPort.h"
#include "peer/Peer.h"
#include "support/ChildProcess.h"
#include "support/CutShortTransfers.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"
#include "support/posix/OrdinaryUser.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

using namespace torvane;
using namespace torvane::test;

namespace {

const std::string Waiting = "Waiting for command from C64...\n";

// torvane --headless as nobody, listening on an ephemeral loopback port
// and serving a folder that holds closed/game.prg, the user's own file in
// a folder of root's closed to them, and shared/shared.prg, root's file
// open to all in a sticky folder. Its temporary folder is one of the
// test's, open to all.
struct ServerAsNobody : ::testing::Test {
    ServerAsNobody()
    {
        std::filesystem::create_directory(served.path() / "closed");
        std::filesystem::create_directory(served.path() / "shared");
        const auto game = served.Write("closed/game.prg", Pattern(100000));
        const auto shared = served.Write("shared/shared.prg", Pattern(3000));
        const bool prepared = ::chown(game.c_str(), NobodyUid, NoGroupGid) == 0 && ::chmod(shared.c_str(), 0666) == 0 &&
                              ::chmod((served.path() / "shared").c_str(), 01777) == 0 &&
                              ::chmod(served.path().c_str(), 0755) == 0 && ::chmod(aside.path().c_str(), 01777) == 0;
        EXPECT_TRUE(prepared);
        server = std::make_unique<ChildProcess>(std::vector<std::string>{
            "/usr/bin/env", "TMPDIR=" + aside.path().string(), "/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
            "--clear-groups", TORVANE_BIN, "--headless", "--device", "COM1=listen:0", "--dir", served.path().string()});
    }

    void SetUp() override
    {
        ASSERT_TRUE(server->WaitForOutput(Waiting)) << server->Output() << server->Errors();
        std::smatch found;
        const std::string output = server->Output();
        ASSERT_TRUE(std::regex_search(output, found, std::regex("Listening on 127\\.0\\.0\\.1:([0-9]+)\n"))) << output;
        port = found[1];
    }

    void TearDown() override
    {
        server->Signal(SIGTERM);
        EXPECT_EQ(server->Wait(), 0) << server->Output() << server->Errors();
        EXPECT_EQ(aside.Names(), std::vector<std::string>()) << "a temporary file was left";
    }

    // Runs the client to its end; its output stays in `client`.
    int Client(std::vector<std::string> verb)
    {
        std::vector<std::string> argv{TORVANE_CLIENT_BIN, "--device", "tcp:127.0.0.1:" + port};
        argv.insert(argv.end(), verb.begin(), verb.end());
        client = std::make_unique<ChildProcess>(argv);
        return client->Wait(std::chrono::seconds(60));
    }

    std::unique_ptr<Device> Connect() const
    {
        PortFailure failure;
        auto connection =
            ConnectOnce(NetworkEndpoint{NetworkEndpoint::Role::Connect, "127.0.0.1", port, false}, 2000, failure);
        EXPECT_NE(connection, nullptr) << failure.Text();
        return connection;
    }

    TempDir served;
    TempDir aside;
    TempDir local;
    std::unique_ptr<ChildProcess> server;
    std::string port;
    std::unique_ptr<ChildProcess> client;
};

} // namespace

TEST_F(ServerAsNobody, ASaveOverAnotherUsersFileInAStickyFolderIsStoredAndServingGoesOn)
{
    const auto content = Pattern(5000, 7);
    ASSERT_EQ(Client({"save", local.Write("shared.prg", content).string(), "shared/shared.prg"}), 0)
        << client->Output() << client->Errors();
    ASSERT_TRUE(server->WaitForOutput("Getting file: shared/shared.prg\n" + Waiting)) << server->Output();
    EXPECT_TRUE(served.Read("shared/shared.prg") == content);
    struct stat st {};
    ASSERT_EQ(::stat((served.path() / "shared" / "shared.prg").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);

    EXPECT_EQ(Client({"ping"}), 0) << client->Errors();
    EXPECT_EQ(server->Wait(std::chrono::milliseconds(0)), -1) << "the server ended";
}

TEST_F(ServerAsNobody, ASaveDroppedInAFolderClosedToTheUserLeavesTheOldFile)
{
    const auto content = Pattern(120000, 5);
    BeginSave(*Connect(), "CLOSED/GAME.PRG", content, 10);
    ASSERT_TRUE(server->WaitForOutput("Getting file: closed/game.prg\nConnection closed\n")) << server->Output();
    EXPECT_TRUE(served.Read("closed/game.prg") == Pattern(100000));

    ASSERT_EQ(Client({"save", local.Write("game.prg", content).string(), "closed/game.prg"}), 0)
        << client->Output() << client->Errors();
    ASSERT_TRUE(server->WaitForOutput("Getting file: closed/game.prg\n" + Waiting)) << server->Output();
    EXPECT_TRUE(served.Read("closed/game.prg") == content);
    // Nothing was left beside it.
    const std::filesystem::directory_iterator closed(served.path() / "closed");
    EXPECT_EQ(std::distance(closed, std::filesystem::directory_iterator()), 1);
}
