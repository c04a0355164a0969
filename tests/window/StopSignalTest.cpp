// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

// A signal ends the window's program as Quit does: the server stops and the
// port is given back as it was found.
TEST(StopSignal, EndsTheServingWindowAndGivesThePortBack)
{
    // Each signal gets a fresh pty and a fresh child, so one run cannot affect the next.
    for (const int stopSignal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(stopSignal);
        Pty pty;
        termios found{};
        // The terminal modes are recorded before the program opens the slave, so the comparison
        // after exit shows whether they were restored.
        ASSERT_EQ(tcgetattr(pty.masterFd(), &found), 0);
        ChildProcess program({TORVANE_BIN, "--start", "--device", "COM1=" + pty.slavePath()});
        // dup lets the Pty keep its own master descriptor for the tcgetattr call after exit.
        FdPort cable(dup(pty.masterFd()));
        MonotonicTickSource ticks;
        Peer peer(cable, ticks);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool serving = false;
        // Retrying in 200-unit attempts until the deadline allows for the program's startup.
        while (!serving && std::chrono::steady_clock::now() < deadline)
            serving = peer.OpenTransaction(200);
        ASSERT_TRUE(serving) << program.Errors();

        program.Signal(stopSignal);
        // Each stop signal must end the program with exit code 0, just as Quit does.
        EXPECT_EQ(program.Wait(), 0) << program.Errors();
        termios after{};
        ASSERT_EQ(tcgetattr(pty.masterFd(), &after), 0);
        EXPECT_EQ(after.c_lflag, found.c_lflag);
        EXPECT_EQ(after.c_cflag, found.c_cflag);
        const int probe = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
        int exclusive = 1;
        // TIOCGEXCL reports whether the slave is still in exclusive mode; 0 means the program
        // released it.
        ASSERT_EQ(ioctl(probe, TIOCGEXCL, &exclusive), 0);
        ::close(probe);
        EXPECT_EQ(exclusive, 0);
    }
}
