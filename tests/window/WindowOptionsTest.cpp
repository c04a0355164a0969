// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ChildProcess.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// --start presses Start on the port that --port chose, whose device
// --device set: the window then serves a C64 at once.
TEST(WindowOptions, StartServesOnThePreselectedPortAtLaunch)
{
    Pty pty;
    ChildProcess program({TORVANE_BIN, "--start", "--port", "COM3", "--device", "COM3=" + pty.slavePath()});
    FdPort cable(pty.ReleaseMaster());
    MonotonicTickSource ticks;
    Peer peer(cable, ticks);

    // The program needs a moment to come up; until its port is open a
    // transaction goes unanswered.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline)
        answered = peer.OpenTransaction(200);
    EXPECT_TRUE(answered) << program.Errors();
}
