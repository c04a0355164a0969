// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ChildProcess.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

bool Exclusive(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the probe from
    // becoming the test's controlling terminal.
    const int probe = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    int exclusive = 0;
    if (probe >= 0) {
        // The ioctl's own result is not checked: if it fails, or the open above failed,
        // `exclusive` stays 0 and the device counts as not exclusive.
        ioctl(probe, TIOCGEXCL, &exclusive);
        ::close(probe);
    }
    return exclusive != 0;
}

// Compares the four mode flag words and every control character; the line speeds are not compared.
bool SameSettings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

} // namespace

// Both servers run as the test's own user, not through setpriv, and the first keeps the device
// open while the second starts; the second must exit with 1 and the busy message, and the first
// must still stop cleanly with 0 on SIGTERM.
TEST(PortLock, ASecondServerOnTheSameDeviceIsRefusedEvenAsRoot)
{
    Pty pty;
    TempDir served;
    ChildProcess first(
        {TORVANE_BIN, "--headless", "--device", "COM1=" + pty.slavePath(), "--dir", served.path().string()});
    // Waiting for the first server's wait line makes sure it holds the device before the second
    // one tries it.
    ASSERT_TRUE(first.WaitForOutput(Printed({Waiting}))) << first.Output() << first.Errors();

    ChildProcess second(
        {TORVANE_BIN, "--headless", "--device", "COM1=" + pty.slavePath(), "--dir", served.path().string()});
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_NE(second.Output().find("Initialising port COM1\nCan't initialize port COM1\n" + pty.slavePath() +
                                   ": in use by another program; close that program"),
              std::string::npos)
        << second.Output();

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
}

// The usual emulator set-up: a relay holds the pseudo-terminal's other end
// across runs of the server, run by an ordinary user.
TEST(PortLock, AnOrdinaryUsersRelayStaysUsableAcrossRuns)
{
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    Pty relay;
    // The slave belongs to nobody so that the server, run below as nobody, can open it without
    // group rights.
    ASSERT_EQ(chown(relay.slavePath().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    termios found{};
    ASSERT_EQ(tcgetattr(relay.masterFd(), &found), 0);
    // Canonical mode and echo are turned on, then the settings are read back, so `found` holds
    // what the driver actually kept and differs from a raw set-up a server might leave behind.
    found.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(tcsetattr(relay.masterFd(), TCSANOW, &found), 0);
    ASSERT_EQ(tcgetattr(relay.masterFd(), &found), 0);
    TempDir served;
    std::filesystem::permissions(served.path(), std::filesystem::perms(0755));
    // The peer talks through its own duplicate of the master descriptor, while `relay` keeps the
    // original for the checks after each run.
    FdPort cable(dup(relay.masterFd()));
    MonotonicTickSource ticks;
    Peer peer(cable, ticks);

    // Each stop signal gets its own run on the same relay, so the second run also shows that the
    // first left the device usable.
    for (const int stopSignal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(stopSignal);
        ChildProcess server({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", TORVANE_BIN,
                             "--headless", "--device", "COM1=" + relay.slavePath(), "--dir", served.path().string()});
        ASSERT_TRUE(server.WaitForOutput(Printed({Waiting}))) << server.Output() << server.Errors();
        EXPECT_TRUE(Exclusive(relay.slavePath()));
        EXPECT_TRUE(peer.OpenTransaction());
        server.Signal(stopSignal);
        EXPECT_EQ(server.Wait(), 0) << server.Output() << server.Errors();

        termios after{};
        ASSERT_EQ(tcgetattr(relay.masterFd(), &after), 0);
        // After the server exits, the relay must show the settings it had before the run, and
        // exclusive mode must be off.
        EXPECT_TRUE(SameSettings(after, found));
        EXPECT_FALSE(Exclusive(relay.slavePath()));
    }
}
