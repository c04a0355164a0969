// SPDX-License-Identifier: GPL-3.0-or-later
// CPU time the real server uses while it waits with nothing to do on a
// network device or a serial device that has gone: listening with nothing
// connected, connected but silent, connecting out to nobody, and a pulled
// cable waiting for its device to come back. Every such wait takes its full
// turn, so each figure should stay well under 1% of one core. Then the time
// a small load takes over loopback TCP beside a pseudo-terminal: the
// connection should answer as fast as the serial line.
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "link/network/NetworkPort.h"
#include "peer/PeerTransfers.h"
#include "speed/ProcessStats.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <thread>

using namespace torvane;
using namespace torvane::test;

namespace {

constexpr auto Window = std::chrono::seconds(5);
const std::string Waiting = "Waiting for command from C64...\n";

ChildProcess Serve(const std::string& device, const TempDir& served)
{
    return ChildProcess({TORVANE_BIN, "--headless", "--device", "COM1=" + device, "--dir", served.path().string()});
}

// Percent of one core over the window, from now.
double IdlePercent(const ChildProcess& server)
{
    const double before = bench::CpuSeconds(server.Pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(Window);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (bench::CpuSeconds(server.Pid()) - before) / seconds;
}

// Milliseconds per load of a small file, over many.
double LoadMilliseconds(BytePort& port)
{
    constexpr int Loads = 200;
    MonotonicTickSource ticks;
    Peer peer(port, ticks);
    PeerTransfers transfers(peer);
    const std::vector<uint8_t> name{'S', 'M', 'A', 'L', 'L'};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Loads; ++i)
        if (transfers.Load(name, [](std::span<const uint8_t>) {}).outcome != TransferOutcome::Done)
            return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / Loads;
}

void Report(const char* situation, double percent)
{
    std::printf("  %-48s %.2f%% of one core\n", situation, percent);
}

} // namespace

int main()
{
    TempDir served;
    double loadOverTcp = -1;
    std::printf("idle server on a network or a lost device (target: under 1%%):\n");

    ChildProcess listening = Serve("listen:0", served);
    listening.WaitForOutput(Waiting);
    Report("listening, nothing connected", IdlePercent(listening));

    std::smatch found;
    const std::string output = listening.Output();
    if (std::regex_search(output, found, std::regex("Listening on 127\\.0\\.0\\.1:([0-9]+)"))) {
        PortFailure failure;
        const auto connection =
            ConnectOnce(NetworkEndpoint{NetworkEndpoint::Role::Connect, "127.0.0.1", found[1], false}, 2000, failure);
        listening.WaitForOutput("Connection from ");
        Report("connected, the emulator silent", IdlePercent(listening));
        served.Write("small", std::vector<uint8_t>(100, 0x55));
        if (connection)
            loadOverTcp = LoadMilliseconds(*connection);
    }

    // Port 1 on loopback: nothing answers, every attempt is refused.
    ChildProcess connecting = Serve("connect:127.0.0.1:1", served);
    connecting.WaitForOutput("Cannot connect to ");
    Report("connecting out to a bridge that is off", IdlePercent(connecting));

    TempDir links;
    const auto link = links.path() / "ttyC64";
    auto pty = std::make_unique<Pty>();
    std::filesystem::create_symlink(pty->slavePath(), link);
    ChildProcess serial = Serve(link.string(), served);
    serial.WaitForOutput(Waiting);
    Report("serial device, the C64 silent (for comparison)", IdlePercent(serial));
    auto c64 = std::make_unique<FdPort>(pty->ReleaseMaster());
    const double loadOverPty = LoadMilliseconds(*c64);
    c64.reset(); // the cable pulled
    pty.reset();
    serial.WaitForOutput(" is gone (");
    Report("serial device pulled, waiting for it to return", IdlePercent(serial));

    std::printf("a load of 100 bytes (request, ptOk, one block, ptEnd), on average:\n");
    std::printf("  over loopback TCP      %.2f ms\n", loadOverTcp);
    std::printf("  over a pseudo-terminal %.2f ms\n", loadOverPty);
    return 0;
}
