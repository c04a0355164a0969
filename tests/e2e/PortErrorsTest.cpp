// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// What an ordinary user meets runs as one: root passes permissions and a
// terminal's exclusive mode.
const std::vector<std::string> AsUser{"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};

std::vector<std::string> Command(bool ordinaryUser, std::vector<std::string> program)
{
    std::vector<std::string> argv = ordinaryUser ? AsUser : std::vector<std::string>();
    argv.insert(argv.end(), program.begin(), program.end());
    return argv;
}

const std::string BusyFix =
    "close that program (on some systems a modem manager probes a newly plugged serial device for a while: try "
    "again in a moment)";

} // namespace

// A serial device that cannot be opened: the server's log and the client
// say which device, the system's reason, and the usual fix.
TEST(PortErrors, SerialDeviceThatCannotBeOpenedSaysWhyAndWhatToDo)
{
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const group* dialout = getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    const auto notPermitted = dir.Write("ttyUSB0", {});
    ASSERT_EQ(chown(notPermitted.c_str(), 0, dialout->gr_gid), 0);
    std::filesystem::permissions(notPermitted, std::filesystem::perms(0660));
    // Held exclusively by another program, as a terminal program holds it.
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    Pty held;
    ASSERT_EQ(chown(held.slavePath().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const int holder = ::open(held.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);

    const struct {
        bool ordinaryUser;
        std::string device;
        std::string reason;
    } cases[] = {
        {false, "/nonexistent/ttyUSB0",
         "/nonexistent/ttyUSB0: No such file or directory; ls /dev/serial/by-id/ lists the serial adapters plugged in"},
        {true, notPermitted.string(),
         notPermitted.string() +
             ": Permission denied; add your user to the dialout group (sudo usermod -aG dialout $USER), then log in "
             "again"},
        {true, held.slavePath(), held.slavePath() + ": in use by another program; " + BusyFix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        ChildProcess server(Command(c.ordinaryUser, {TORVANE_BIN, "--headless", "--device=COM1=" + c.device}));
        EXPECT_EQ(server.Wait(), 1);
        EXPECT_TRUE(server.Output().ends_with("Initialising port COM1\nCan't initialize port COM1\n" + c.reason + "\n"))
            << server.Output();

        ChildProcess client(Command(c.ordinaryUser, {TORVANE_CLIENT_BIN, "--device", c.device, "ping"}));
        EXPECT_EQ(client.Wait(), 1);
        EXPECT_EQ(client.Errors(), "torvane-client: cannot open " + c.reason + "\n");
    }
    ::close(holder);
}

// A file that opens but is not a serial port ends the server with the
// system's error, and the client with its message; both name the file.
TEST(PortErrors, FileThatIsNotASerialPortIsNamedInTheError)
{
    TempDir dir;
    const auto file = dir.Write("ttyUSB0", {});
    const std::string detail = file.string() + " is not a serial port: Inappropriate ioctl for device";

    ChildProcess server({TORVANE_BIN, "--headless", "--device=COM1=" + file.string()});
    EXPECT_EQ(server.Wait(), 1);
    EXPECT_TRUE(server.Output().ends_with("Initialising port COM1\n")) << server.Output();
    EXPECT_EQ(server.Errors(), "System Error.  Code: 25.\n" + detail + ".\n");

    ChildProcess client({TORVANE_CLIENT_BIN, "--device", file.string(), "ping"});
    EXPECT_EQ(client.Wait(), 1);
    EXPECT_EQ(client.Errors(), "torvane-client: " + detail + "\n");
}
