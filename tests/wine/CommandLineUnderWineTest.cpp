// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows programs tell their user: help that names Windows'
// ports and ways to stop, a command line to run headless that a Windows
// console takes, and failures in the system's own words (Wine's wording of
// them here).
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "wine/WineSupport.h"

#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

struct Finished {
    int status;
    std::string output;
    std::string errors;
};

Finished RunWindowsProgram(std::vector<std::string> argv, std::vector<std::string> arguments)
{
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess program(argv);
    const int status = program.Wait(std::chrono::seconds(30));
    return {status, program.Output(), program.Errors()};
}

// A loopback port that nothing listens on.
std::string ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "cannot bind on loopback";
    ::close(fd);
    return std::to_string(ntohs(address.sin_port));
}

} // namespace

TEST_F(UnderWine, HelpNamesWindowsPortsAndWaysToStop)
{
    const Finished server = RunWindowsProgram(WindowsServerCommand(), {"--help"});
    EXPECT_EQ(server.status, 0);
    for (const char* part : {"COM1=COM7", "COM1=\\\\.\\COM12", "Ctrl+C, Ctrl+Break or closing the console stops",
                             "COM1=listen:PORT", "0  stopped by Quit, the close box, Ctrl+C, Ctrl+Break or closing"})
        EXPECT_NE(server.output.find(part), std::string::npos) << part << "\n" << server.output;
    const Finished client = RunWindowsProgram(WindowsClientCommand(), {"--help"});
    EXPECT_EQ(client.status, 0);
    EXPECT_NE(client.output.find("Serial port wired to the server, e.g. COM3 or \\\\.\\COM12; or connect:HOST:PORT"),
              std::string::npos)
        << client.output;
    for (const Finished& help : {server, client})
        for (const char* linuxOnly : {"/dev/", "SIGINT", "SIGTERM", "SIGHUP"})
            EXPECT_EQ(help.output.find(linuxOnly), std::string::npos) << linuxOnly << "\n" << help.output;
    // Only what this build has: its window to start, no parallel cable.
    EXPECT_NE(server.output.find("--start"), std::string::npos) << server.output;
    for (const char* absent : {"LPT", "parallel"})
        EXPECT_EQ(server.output.find(absent), std::string::npos) << absent << "\n" << server.output;
}

// Where the window program is not beside torvane.exe, the user learns
// which file is missing and how to serve headless instead, quoted as a
// Windows program splits its command line.
TEST_F(UnderWine, AMissingWindowProgramIsNamedWithTheHeadlessCommandLine)
{
    TempDir folder;
    std::filesystem::create_directory(folder.path() / "my games");
    std::filesystem::copy_file(std::getenv("TORVANE_EXE"), folder.path() / "torvane.exe");
    const std::string dir = WinePath(folder.path() / "my games");
    const Finished run = RunWindowsProgram({"/usr/bin/wine", (folder.path() / "torvane.exe").string()},
                                           {"--dir", dir, "--device", "COM1=\\\\.\\COM12"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "torvane: cannot open the window: " + WinePath(folder.path() / "torvane-window.exe") +
                              ": File not found; run torvane --headless --dir \"" + dir +
                              "\" --device COM1=\\\\.\\COM12 to serve without it\r\n");
}

TEST_F(UnderWine, TheServerAndTheClientSayWhyTheyCannotHaveTheirDevice)
{
    const std::string port = ClosedPort();
    const struct {
        std::string device;
        std::string says;
    } cases[] = {
        {"COM7", "torvane-client: cannot open COM7: File not found; the Device Manager lists the serial ports under "
                 "\"Ports (COM & LPT)\"\r\n"},
        {"tcp:127.0.0.1:" + port, "torvane-client: cannot connect to 127.0.0.1:" + port + ": Connection refused\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const Finished run = RunWindowsProgram(WindowsClientCommand(), {"--device", c.device, "ping"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, c.says);
    }

    const Finished server = RunWindowsProgram(WindowsServerCommand(), {"--headless", "--device", "COM1=COM7"});
    EXPECT_EQ(server.status, 1);
    EXPECT_NE(server.output.find("Initialising port COM1\r\nCan't initialize port COM1\r\nCOM7: File not found; the "
                                 "Device Manager lists the serial ports under \"Ports (COM & LPT)\"\r\n"),
              std::string::npos)
        << server.output;
}
