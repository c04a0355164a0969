// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/CableSimulator.h"
#include "support/ChildProcess.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// The real headless server on one end of the cable, with `options` beside
// its port and folder, and the client's cmd, load and save on the other.
struct HeadlessCommands {
    // The extra options go after the port and folder. Waiting for the server's Waiting line keeps
    // the client from sending anything before the server is listening on the cable's first end.
    explicit HeadlessCommands(std::vector<std::string> options = {})
    {
        std::vector<std::string> argv{TORVANE_BIN, "--headless",          "--device", "COM1=" + cable.FirstPath(),
                                      "--dir",     served.path().string()};
        argv.insert(argv.end(), options.begin(), options.end());
        server = std::make_unique<ChildProcess>(argv);
        EXPECT_TRUE(server->WaitForOutput(Printed({Waiting}))) << server->Output() << server->Errors();
    }
    // Stopping with SIGTERM and expecting status 0 makes every test also check that the server
    // stops cleanly.
    ~HeadlessCommands()
    {
        server->Signal(SIGTERM);
        EXPECT_EQ(server->Wait(), 0) << server->Errors();
    }

    // Runs the client to its end; its output stays in `client`.
    int Client(std::vector<std::string> verb)
    {
        // Each call replaces the previous client, so only the latest run's output and errors can
        // still be read; a run that takes longer than 30 seconds fails the wait.
        std::vector<std::string> argv{TORVANE_CLIENT_BIN, "--device", cable.SecondPath()};
        argv.insert(argv.end(), verb.begin(), verb.end());
        client = std::make_unique<ChildProcess>(argv);
        return client->Wait(std::chrono::seconds(30));
    }
    // The command text goes to the client as a single argument after the cmd verb.
    int Command(const std::string& text) { return Client({"cmd", text}); }

    // Members are built in this order, so the folders and cable exist before the constructor body
    // starts the server. They are destroyed in reverse after the destructor body has stopped the
    // server, so the processes go before the cable and the folders.
    TempDir served;
    TempDir local;
    CableSimulator cable;
    std::unique_ptr<ChildProcess> server;
    std::unique_ptr<ChildProcess> client;
};

} // namespace

// The command and the load use lower case for Games and Pacman.prg, so names must match regardless
// of case; the server logs the folder as asked and the file as stored.
TEST(HeadlessCommand, ChangeOfFolderThenALoadFromIt)
{
    HeadlessCommands test;
    std::filesystem::create_directory(test.served.path() / "Games");
    const auto content = Pattern(600);
    test.served.Write("Games/Pacman.prg", content);
    const auto out = (test.local.path() / "pacman.prg").string();

    ASSERT_EQ(test.Command("c:games"), 0) << test.client->Errors();
    EXPECT_EQ(test.client->Output(), "ok\n");
    ASSERT_EQ(test.Client({"load", "pacman.prg", out}), 0) << test.client->Errors();
    EXPECT_TRUE(test.local.Read("pacman.prg") == content);
    EXPECT_TRUE(test.server->WaitForOutput("Changing dir path to: games\n")) << test.server->Output();
    EXPECT_TRUE(test.server->WaitForOutput("Sending file:Pacman.prg\n")) << test.server->Output();

    // A folder that is not there exits 1 and prints "error" instead of "ok".
    EXPECT_EQ(test.Command("c:nosuch"), 1);
    EXPECT_EQ(test.client->Output(), "error\n");
}

TEST(HeadlessCommand, MakeDirectoryAndRename)
{
    HeadlessCommands test;
    test.served.Write("old.prg", Pattern(10));

    ASSERT_EQ(test.Command("m:newdir"), 0) << test.client->Errors();
    EXPECT_TRUE(std::filesystem::is_directory(test.served.path() / "newdir"));
    // NewDir differs from the existing newdir only in case, so it counts as the same name and the
    // make fails.
    EXPECT_EQ(test.Command("m:NewDir"), 1);
    EXPECT_EQ(test.client->Output(), "error\n");

    // The new name comes first and the old name after the '='; here the file moves into the new
    // folder as it is renamed.
    ASSERT_EQ(test.Command("r:newdir/new.prg=old.prg"), 0) << test.client->Errors();
    EXPECT_EQ(test.client->Output(), "ok\n");
    EXPECT_TRUE(test.served.Read("newdir/new.prg") == Pattern(10));
    EXPECT_FALSE(std::filesystem::exists(test.served.path() / "old.prg"));
    // old.prg is gone by now, so the rename fails with its own "rename error". The server log
    // names the old file first.
    EXPECT_EQ(test.Command("r:x=old.prg"), 1);
    EXPECT_EQ(test.client->Output(), "rename error\n");
    EXPECT_TRUE(test.server->WaitForOutput("Renaming file old.prg to x\nRename Error!\n")) << test.server->Output();
}

// Headless, "Protect deleting" is on unless --allow-delete.
TEST(HeadlessCommand, DeletingNeedsAllowDelete)
{
    {
        // The inner scope stops the first server, and its destructor checks the exit, before the
        // second server starts on a fresh cable and folder.
        HeadlessCommands test;
        test.served.Write("old.prg", {});
        EXPECT_EQ(test.Command("s:old.prg"), 1);
        EXPECT_EQ(test.client->Output(), "delete error\n");
        EXPECT_TRUE(std::filesystem::exists(test.served.path() / "old.prg"));
        EXPECT_TRUE(test.server->WaitForOutput("Deleting file: old.prg\nCan't delete! Protected deleting!!!\n"));
    }
    HeadlessCommands test({"--allow-delete"});
    test.served.Write("old.prg", {});
    EXPECT_EQ(test.Command("s:old.prg"), 0) << test.client->Errors();
    EXPECT_EQ(test.client->Output(), "ok\n");
    EXPECT_FALSE(std::filesystem::exists(test.served.path() / "old.prg"));
}

TEST(HeadlessCommand, ClientSaysSoWhenNothingAnswers)
{
    // With no server, the client exits 1, prints nothing on standard output and reports on
    // standard error which command went unanswered.
    CableSimulator cable; // nobody on the other end
    ChildProcess client({TORVANE_CLIENT_BIN, "--device", cable.SecondPath(), "cmd", "c:games"});
    EXPECT_EQ(client.Wait(std::chrono::seconds(30)), 1);
    EXPECT_EQ(client.Output(), "");
    EXPECT_NE(client.Errors().find("torvane-client: cmd c:games: no answer to 0x10"), std::string::npos)
        << client.Errors();
}
