// SPDX-License-Identifier: GPL-3.0-or-later
// One load end to end from a server built apart from this suite, named by
// TORVANE_OTHER_SERVER: tools/check-headless-build.sh runs it against the
// build without the window. The client is this build's.
#include "cable/CableSimulator.h"
#include "support/ChildProcess.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

TEST(OtherServerBuild, ServesALoad)
{
    const char* server = std::getenv("TORVANE_OTHER_SERVER");
    ASSERT_NE(server, nullptr) << "TORVANE_OTHER_SERVER names the server to check";
    TempDir served;
    TempDir local;
    const auto content = Pattern(20000);
    served.Write("Game.prg", content);
    CableSimulator cable;
    ChildProcess headless(
        {server, "--headless", "--device", "COM1=" + cable.FirstPath(), "--dir", served.path().string()});
    ASSERT_TRUE(headless.WaitForOutput(Printed({Waiting}))) << headless.Output() << headless.Errors();

    const auto out = (local.path() / "game.prg").string();
    ChildProcess client({TORVANE_CLIENT_BIN, "--device", cable.SecondPath(), "load", "game.prg", out});
    EXPECT_EQ(client.Wait(std::chrono::seconds(30)), 0) << client.Errors();
    EXPECT_TRUE(local.Read("game.prg") == content);

    headless.Signal(SIGTERM);
    EXPECT_EQ(headless.Wait(), 0) << headless.Errors();
    EXPECT_NE(headless.Output().find("Sending file:Game.prg\n"), std::string::npos) << headless.Output();
}
