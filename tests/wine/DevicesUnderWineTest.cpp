// SPDX-License-Identifier: GPL-3.0-or-later
// torvane.exe under Wine when its device goes and comes: a serial cable
// pulled and plugged back in, the port held against a second server and
// given back as it was found, a network connection dropped (in a save
// over a file whose folder takes no new file too), a connection out made
// again, an address that another program holds.
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "link/network/NetworkPort.h"
#include "peer/Peer.h"
#include "peer/PeerTransfers.h"
#include "support/ByteLiterals.h"
#include "support/ChildProcess.h"
#include "support/CutShortTransfers.h"
#include "support/LoopbackListener.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"
#include "support/TextCount.h"
#include "support/TransferWire.h"
#include "support/posix/InodeFlag.h"
#include "wine/WineSupport.h"

#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// torvane.exe serving a fresh folder on COM1, wired as the prefix has it or
// to the network device `device`.
struct WindowsServer {
    explicit WindowsServer(const std::string& device = {})
    {
        std::vector<std::string> argv = WindowsServerCommand();
        argv.insert(argv.end(), {"--headless", "--dir", WinePath(served.path())});
        if (!device.empty())
            argv.insert(argv.end(), {"--device", "COM1=" + device});
        server = std::make_unique<ChildProcess>(argv);
    }
    ~WindowsServer()
    {
        server->Signal(SIGINT);
        server->Wait(std::chrono::seconds(20));
    }

    bool Serving() const { return server->WaitForOutput(Waiting, std::chrono::seconds(30)); }
    // The log so far with the line ends of Linux.
    std::string Log() const { return ComparableLog(server->Output(), served.path()); }
    // Waits up to ten seconds for `text` to be in the log `times` times.
    bool Logged(const std::string& text, size_t times = 1) const
    {
        for (int turn = 0; turn < 100; ++turn) {
            if (Occurrences(Log(), text) >= times)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    TempDir served;
    std::unique_ptr<ChildProcess> server;
};

// A serial cable into Wine's COM1 that the test pulls out and plugs back
// in: each time a new pseudo-terminal, which the prefix's link then names.
struct PluggedCable {
    PluggedCable() : pty(std::make_unique<Pty>()), link("com1", pty->slavePath())
    {
        cable = std::make_unique<FdPort>(pty->ReleaseMaster());
    }

    void Pull()
    {
        cable.reset();
        pty.reset();
    }
    void PlugIn()
    {
        pty = std::make_unique<Pty>();
        link.Retarget(pty->slavePath());
        cable = std::make_unique<FdPort>(pty->ReleaseMaster());
    }

    std::unique_ptr<Pty> pty;
    DeviceLink link;
    std::unique_ptr<FdPort> cable;
};

// The line speed a serial device is set to, as another program finds it.
speed_t LineSpeed(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings{};
    tcgetattr(fd, &settings);
    ::close(fd);
    return cfgetospeed(&settings);
}

void SetLineSpeed(const std::string& path, speed_t speed)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings{};
    tcgetattr(fd, &settings);
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
    tcsetattr(fd, TCSANOW, &settings);
    ::close(fd);
}

std::unique_ptr<Device> Connect(const std::string& port)
{
    PortFailure failure;
    const NetworkEndpoint endpoint{NetworkEndpoint::Role::Connect, "127.0.0.1", port, false};
    auto connection = ConnectOnce(endpoint, 5000, failure);
    EXPECT_NE(connection, nullptr) << failure.Text();
    return connection;
}

std::vector<uint8_t> Load(BytePort& cable, const char* name)
{
    MonotonicTickSource ticks;
    Peer peer(cable, ticks);
    std::vector<uint8_t> loaded;
    const auto result = PeerTransfers(peer).Load(AsBytes(name), [&](std::span<const uint8_t> block) {
        loaded.insert(loaded.end(), block.begin(), block.end());
    });
    EXPECT_EQ(result.outcome, TransferOutcome::Done) << result.Message();
    return loaded;
}

} // namespace

// A serial device that goes is noticed, logged once, and opened again once
// it is back: pulled in a load and while idle, as on Linux.
TEST_F(UnderWine, APulledCableIsNoticedAndTheCableBackIsServed)
{
    PluggedCable cable;
    WindowsServer test;
    ASSERT_TRUE(test.Serving()) << test.Log() << test.server->Errors();
    const auto content = Pattern(2000);
    test.served.Write("data.bin", content);
    const std::string gone = "COM1: COM1 is gone (";
    const std::string waitingBack = "); waiting for it to come back\n" + Printed({Waiting});
    const std::string back = "COM1: COM1 is back\n";

    BeginLoad(*cable.cable, "DATA.BIN");
    cable.Pull();
    ASSERT_TRUE(test.Logged("Sending file:data.bin\n" + gone)) << test.Log();
    ASSERT_TRUE(test.Logged(waitingBack)) << test.Log();
    cable.PlugIn();
    ASSERT_TRUE(test.Logged(back)) << test.Log();
    EXPECT_TRUE(Load(*cable.cable, "DATA.BIN") == content);

    // Pulled while the server waits for a command, and back again.
    cable.Pull();
    ASSERT_TRUE(test.Logged(Printed({"Sending file:data.bin", Waiting}) + gone)) << test.Log();
    ASSERT_TRUE(test.Logged(waitingBack, 2)) << test.Log();
    cable.PlugIn();
    ASSERT_TRUE(test.Logged(back, 2)) << test.Log();
    EXPECT_TRUE(Load(*cable.cable, "DATA.BIN") == content);
    EXPECT_EQ(Occurrences(test.Log(), gone), 2u) << test.Log();
}

// Stopped, the server gives the port back with the settings it was found
// with (Wine keeps them on the terminal behind the port).
// That a second program cannot open the port meanwhile is Windows' own
// doing, which Wine does not copy (see the README).
TEST_F(UnderWine, ThePortIsGivenBackAsItWasFound)
{
    Pty pty;
    const DeviceLink link("com1", pty.slavePath());
    SetLineSpeed(pty.slavePath(), B9600);
    {
        WindowsServer stopped;
        ASSERT_TRUE(stopped.Serving()) << stopped.Log() << stopped.server->Errors();
        EXPECT_EQ(LineSpeed(pty.slavePath()), speed_t(B115200));
    }
    EXPECT_EQ(LineSpeed(pty.slavePath()), speed_t(B9600));
}

// A dropped connection is a pulled cable: the transfer ends, a save keeps
// the blocks written, and the next connection is served.
TEST_F(UnderWine, AConnectionDroppedMidLoadOrMidSaveIsAPulledCable)
{
    WindowsServer test("listen:0");
    ASSERT_TRUE(test.Serving()) << test.Log() << test.server->Errors();
    const std::string port = ListeningPort(test.server->Output());
    const auto content = Pattern(2000);
    test.served.Write("data.bin", content);

    BeginLoad(*Connect(port), "DATA.BIN");
    ASSERT_TRUE(test.Logged(Printed({"Sending file:data.bin", "Connection closed", Waiting}))) << test.Log();
    EXPECT_TRUE(Load(*Connect(port), "DATA.BIN") == content);

    BeginSave(*Connect(port), "CUT.BIN", content);
    ASSERT_TRUE(test.Logged(Printed({"Getting file: cut.bin", "Connection closed", "Bad Received Packet", Waiting})))
        << test.Log();
    EXPECT_TRUE(test.served.Read("cut.bin") == std::vector<uint8_t>(content.begin(), content.begin() + 510));
}

// In a folder that takes no new file (chattr +i here; a folder the user
// may not add to on Windows), a save over a file keeps its new content in
// the temporary folder: dropped, it leaves the old file as it was;
// completed, it is written over it.
TEST_F(UnderWine, ASaveWhereNoFileCanBeAddedBesideWritesOverTheOldFileOnlyAtItsEnd)
{
    WindowsServer test("listen:0");
    ASSERT_TRUE(test.Serving()) << test.Log() << test.server->Errors();
    const std::string port = ListeningPort(test.server->Output());
    const auto old = Pattern(100000);
    const auto content = Pattern(120000, 5);
    std::filesystem::create_directory(test.served.path() / "closed");
    test.served.Write("closed/game.prg", old);
    const InodeFlag closed(test.served.path() / "closed", FS_IMMUTABLE_FL);
    if (!closed.Set())
        GTEST_SKIP() << "chattr +i cannot be set here (not root, or a file system without it)";

    BeginSave(*Connect(port), "CLOSED/GAME.PRG", content, 10);
    ASSERT_TRUE(test.Logged("Getting file: closed/game.prg\nConnection closed\n")) << test.Log();
    EXPECT_TRUE(test.served.Read("closed/game.prg") == old);

    const auto connection = Connect(port);
    MonotonicTickSource ticks;
    Peer peer(*connection, ticks);
    size_t sent = 0;
    const auto result = PeerTransfers(peer).Save(AsBytes("CLOSED/GAME.PRG"), [&](std::span<uint8_t> into) {
        const size_t length = std::min(into.size(), content.size() - sent);
        std::copy_n(content.begin() + long(sent), length, into.begin());
        sent += length;
        return length;
    });
    ASSERT_EQ(result.outcome, TransferOutcome::Done) << result.Message();
    ASSERT_TRUE(test.Logged("Getting file: closed/game.prg\n" + Waiting)) << test.Log() << test.server->Errors();
    EXPECT_TRUE(test.served.Read("closed/game.prg") == content);
}

// connect: reaches a bridge that drops the first connection, connects again
// and serves; listen: on a port another program holds is refused, as
// Windows keeps an address to the program that has it.
TEST_F(UnderWine, AConnectionOutIsMadeAgainAndAnAddressInUseIsRefused)
{
    const int bridge = LoopbackListener();
    const std::string port = PortOf(bridge);
    {
        WindowsServer test("connect:127.0.0.1:" + port);
        const auto acceptWithin = [bridge](int ms) {
            pollfd pfd{bridge, POLLIN, 0};
            return poll(&pfd, 1, ms) > 0 ? accept4(bridge, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK) : -1;
        };
        const int dropped = acceptWithin(30000);
        ASSERT_GE(dropped, 0) << test.Log();
        ::close(dropped);
        const int kept = acceptWithin(10000);
        ASSERT_GE(kept, 0) << test.Log();
        FdPort cable(kept);
        test.served.Write("data.bin", Pattern(1000));
        EXPECT_TRUE(Load(cable, "DATA.BIN") == Pattern(1000));
        EXPECT_TRUE(test.Logged(
            Printed({"Initialising port COM1", "Connecting to 127.0.0.1:PORT", Waiting, "Connected to 127.0.0.1:PORT",
                     "Connection closed", Waiting, "Connected to 127.0.0.1:PORT"})))
            << test.Log();
    }

    WindowsServer taken("listen:" + port);
    EXPECT_EQ(taken.server->Wait(std::chrono::seconds(30)), 1);
    EXPECT_NE(taken.Log().find("Initialising port COM1\nCan't initialize port COM1\n127.0.0.1:PORT: "),
              std::string::npos)
        << taken.Log();
    ::close(bridge);
}
