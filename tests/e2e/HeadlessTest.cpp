// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ByteLiterals.h"
#include "support/ChildProcess.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"

#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// The first line: the drives served (here the folder the tests run in, as
// drive C), the port and its device.
std::string StartLine(const std::string& port, const std::string& device)
{
    // The expected first log line names the test process's own current folder as drive C, because
    // servers started here without --dir serve the folder they run in; StartLine("COM3",
    // "/nonexistent") run from /work gives "Serving C: /work on COM3 = /nonexistent\n".
    return "Serving C: " + std::filesystem::current_path().string() + " on " + port + " = " + device + "\n";
}

// The real server on one end of a pseudo-terminal, the C64's side in this
// process on the other.
struct HeadlessServer : ::testing::Test {
    // Members are built in declaration order, so pty must stay first: its slave path goes into the
    // server's argv, then cable takes the master descriptor. ticks must stay above peer, because
    // peer is built from cable and ticks.
    HeadlessServer()
        : server({TORVANE_BIN, "--headless", "--device", "COM1=" + pty.slavePath()}), cable(pty.ReleaseMaster()),
          peer(cable, ticks)
    {
    }

    void SetUp() override
    {
        // Every test of this fixture starts only once the server has printed that it waits for a
        // command, so nothing the peer sends can race the opening of the port. On failure both of
        // the server's streams are shown.
        ASSERT_TRUE(server.WaitForOutput(Printed({Waiting}))) << server.Output() << server.Errors();
    }

    // The pseudo-terminal; its slave side is the server's COM1, and its master side is handed to
    // cable by ReleaseMaster.
    Pty pty;
    ChildProcess server;
    FdPort cable;
    MonotonicTickSource ticks;
    Peer peer;
};

} // namespace

TEST_F(HeadlessServer, AnswersPingAndStopsOnSigterm)
{
    // The peer sends nothing after the opened transaction, so the server ends the transaction with
    // a logged timeout.
    EXPECT_TRUE(peer.OpenTransaction());
    ASSERT_TRUE(server.WaitForOutput("TimeOut error\n"));

    // SIGTERM must end the server with status 0. Its whole log must be exactly the start line and
    // the session lines, with nothing on stderr.
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_EQ(server.Output(),
              StartLine("COM1", pty.slavePath()) + Printed(SessionLog({"Action", "TimeOut error", Waiting})));
    EXPECT_EQ(server.Errors(), "");
}

TEST_F(HeadlessServer, BadRequestHeaderIsLoggedAndItsPayloadEchoed)
{
    ASSERT_TRUE(peer.OpenTransaction());
    // Flipping the low bit of byte 2 of the encoded load request makes the server log a header CRC
    // error.
    auto request = Peer::Encode(ptLoad, Bytes({'a'}));
    request[2] ^= 0x01;
    peer.SendRaw(request);

    std::vector<uint8_t> echoes;
    uint8_t byte = 0;
    // Reads at most two bytes, each given 2000 to arrive. If one never comes, the loop stops early
    // and the shorter vector fails the comparison below.
    while (echoes.size() < 2 && peer.ReceiveByte(byte, 2000))
        echoes.push_back(byte);
    // The server echoes the payload byte and request[4] as bitwise complements; 'a' (0x61) comes
    // back as 0x9E.
    EXPECT_EQ(echoes, Bytes({uint8_t(~'a'), uint8_t(~request[4])}));
    ASSERT_TRUE(server.WaitForOutput(Printed({"Header CRC error!!", Waiting, "Action", Waiting, "Action", Waiting})));

    // SIGINT ends the server with status 0, as SIGTERM does.
    server.Signal(SIGINT);
    EXPECT_EQ(server.Wait(), 0);
}

TEST(Headless, PortThatCannotBeOpened)
{
    // --port chooses COM3 and --device maps it to a path that does not exist, so initialising
    // fails with status 1. The log adds the system error and a hint for finding serial adapters.
    ChildProcess server({TORVANE_BIN, "--headless", "--port", "COM3", "--device", "COM3=/nonexistent"});
    EXPECT_EQ(server.Wait(), 1);
    EXPECT_EQ(server.Output(), StartLine("COM3", "/nonexistent") +
                                   "Initialising port COM3\nCan't initialize port COM3\n/nonexistent: No such file or "
                                   "directory; ls /dev/serial/by-id/ lists the serial adapters plugged in\n");
}

TEST(Headless, ParallelPortThatCannotBeHadSaysWhy)
{
    // What an ordinary user meets runs as one.
    const std::vector<std::string> asUser{"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    TempDir dir;
    // The empty file stands in the parport0 device: the folder may be entered by anyone (0755),
    // but the file can be opened only by its owner (0600). The user nobody therefore reaches it
    // and gets "Permission denied".
    const auto device = dir.Write("parport0", {});
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(device, std::filesystem::perms(0600));
    // Direct port I/O is refused to an ordinary user, or to everyone by a
    // kernel built without it.
    const struct {
        // When true, the server is started under setpriv as nobody, with no groups.
        bool ordinaryUser;
        std::string port;
        std::string device;
        // The log may end in any one of these reasons. The direct-I/O case lists two, because the
        // refusal depends on the user or on the kernel.
        std::vector<std::string> reasons;
    } cases[] = {
        {false,
         "LPT1",
         "/nonexistent/parport0",
         {"/nonexistent/parport0: No such file or directory; sudo modprobe ppdev loads the driver that provides it"}},
        {false, "LPT2", "/dev/null", {"/dev/null: claiming the port: Inappropriate ioctl for device"}},
        {true, "LPT1", device.string(), {device.string() + ": Permission denied"}},
        {true,
         "LPT2",
         "io",
         {"I/O ports 0x278-0x279: Operation not permitted",
          "I/O ports 0x278-0x279: no direct port I/O on this system: Function not implemented"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // For ordinary-user cases the setpriv prefix comes first, and the server's own argv
        // follows it.
        std::vector<std::string> argv = c.ordinaryUser ? asUser : std::vector<std::string>();
        for (const std::string& arg : {std::string(TORVANE_BIN), std::string("--headless"), "--port=" + c.port,
                                       "--device=" + c.port + "=" + c.device})
            argv.push_back(arg);
        ChildProcess server(argv);
        EXPECT_EQ(server.Wait(), 1);
        std::vector<std::string> logs;
        for (const auto& reason : c.reasons)
            logs.push_back(StartLine(c.port, c.device) + "Initialising port " + c.port + "\nCan't initialize port " +
                           c.port + "\n" + reason + "\n");
        // AnyOfArray passes if the output equals any one of the full logs built above.
        EXPECT_THAT(server.Output(), ::testing::AnyOfArray(logs));
    }
}

TEST(Headless, DeviceThatIsNotASerialLineEndsWithTheSystemError)
{
    // /dev/null opens, but it is not a serial line. Unlike a missing device, the failure goes to
    // stderr as a system error, after "Initialising port COM1" has been logged.
    ChildProcess server({TORVANE_BIN, "--headless", "--device", "COM1=/dev/null"});
    EXPECT_EQ(server.Wait(), 1);
    EXPECT_EQ(server.Output(), StartLine("COM1", "/dev/null") + "Initialising port COM1\n");
    EXPECT_EQ(server.Errors(),
              "System Error.  Code: 25.\n/dev/null is not a serial port: Inappropriate ioctl for device.\n");
}

TEST(Headless, StartLineNamesTheServedDrivesThePortAndItsDevice)
{
    TempDir served;
    const std::string folder = served.path().string();
    const struct {
        std::vector<std::string> drives;
        std::string named;
    } cases[] = {
        {{}, "C: " + folder},
        {{"--drive", "d=/mnt"}, "C: " + folder + ", D: /mnt"},
        // C mapped elsewhere: the served folder has no letter.
        {{"--drive", "C=/srv", "--drive", "E=/mnt"}, folder + ", C: /srv, E: /mnt"},
    };
    // Each case gives a device that does not exist, so the server prints its start line and exits
    // with 1. Only that first line is compared, taken up to and including its newline.
    for (const auto& c : cases) {
        std::vector<std::string> argv{TORVANE_BIN, "--headless", "--dir",    folder,
                                      "--port",    "com2",       "--device", "COM2=/nonexistent/ttyUSB0"};
        argv.insert(argv.end(), c.drives.begin(), c.drives.end());
        ChildProcess server(argv);
        EXPECT_EQ(server.Wait(), 1);
        const std::string output = server.Output();
        EXPECT_EQ(output.substr(0, output.find('\n') + 1), "Serving " + c.named + " on COM2 = /nonexistent/ttyUSB0\n");
    }
}

TEST(Headless, BadOptionsAreRefusedWithAMessage)
{
    // Only a non-zero status and the message naming the port are required here.
    ChildProcess unknownPort({TORVANE_BIN, "--headless", "--port", "COM7"});
    EXPECT_NE(unknownPort.Wait(), 0);
    EXPECT_NE(unknownPort.Errors().find("unknown port COM7"), std::string::npos) << unknownPort.Errors();

    ChildProcess badDevice({TORVANE_BIN, "--headless", "--device", "COM1"});
    // --device without an '=' is a command-line error, status 2, and its message shows the
    // NAME=PATH form.
    EXPECT_EQ(badDevice.Wait(), 2);
    EXPECT_NE(badDevice.Errors().find("NAME=PATH"), std::string::npos) << badDevice.Errors();
}

TEST_F(HeadlessServer, HangUpStopsAsQuit)
{
    // SIGHUP ends the server with status 0; the log holds only the start line and an empty session
    // log.
    server.Signal(SIGHUP);
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_EQ(server.Output(), StartLine("COM1", pty.slavePath()) + Printed(SessionLog({})));
}

// A name saved from the C64 may hold any byte: in the log it can neither
// fake a line nor send the terminal a command.
TEST_F(HeadlessServer, ControlBytesInANameAreShownEscaped)
{
    ASSERT_TRUE(peer.OpenTransaction());
    // The name carries a newline, an escape sequence and a BEL. The log shows it lowercased, with
    // each control byte as \xNN; for example the newline (0x0a) becomes \x0a. No such file exists,
    // so the reply is an open error.
    peer.SendPacket(ptLoad, AsBytes("X\n TERMINATED!\x1b]0;OWNED\x07"));
    PeerPacket reply;
    ASSERT_EQ(peer.ReceivePacket(reply), PeerReceive::Ok);
    EXPECT_EQ(reply.type, ptOpenError);
    ASSERT_TRUE(server.WaitForOutput(Printed({"Sending file:x\\x0a terminated!\\x1b]0;owned\\x07", Waiting})))
        << server.Output();

    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
}

// As `torvane --headless | head -n 1` leaves it: the log's reader is gone.
TEST(Headless, LogWhoseReaderHasGoneDoesNotEndTheServer)
{
    Pty pty;
    // The server's output goes to a pipe here, so the test can close the reading end of that pipe.
    ChildProcess server({TORVANE_BIN, "--headless", "--device", "COM1=" + pty.slavePath()},
                        ChildProcess::OutputTo::Pipe);
    FdPort cable(pty.ReleaseMaster());
    MonotonicTickSource ticks;
    Peer peer(cable, ticks);
    ASSERT_TRUE(server.WaitForOutput(Printed({Waiting}))) << server.Errors();
    // From here on, each log write of the server goes to a pipe without a reader. The transaction
    // and the load request below show the server survives those writes.
    server.CloseOutputPipe();

    ASSERT_TRUE(peer.OpenTransaction()) << "the server ended when it logged the command byte";
    peer.SendPacket(ptLoad, AsBytes("NOTHING"));
    PeerPacket reply;
    ASSERT_EQ(peer.ReceivePacket(reply), PeerReceive::Ok);
    EXPECT_EQ(reply.type, ptOpenError);

    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    // The log write lost to the closed pipe must not surface as an error on stderr.
    EXPECT_EQ(server.Errors(), "");
}
