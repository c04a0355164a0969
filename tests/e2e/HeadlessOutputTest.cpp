// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ByteLiterals.h"
#include "support/ChildProcess.h"
#include "support/SessionLog.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

std::string StartLine(const std::string& device)
{
    return "Serving C: " + std::filesystem::current_path().string() + " on COM1 = " + device + "\n";
}

// The real server on one end of a pseudo-terminal, its output in a file or
// a pipe, and the C64's side in this process.
struct HeadlessOutput {
    explicit HeadlessOutput(ChildProcess::OutputTo output = ChildProcess::OutputTo::File)
        : server({TORVANE_BIN, "--headless", "--device", "COM1=" + pty.slavePath()}, output),
          cable(pty.ReleaseMaster()), peer(cable, ticks)
    {
        EXPECT_TRUE(server.WaitForOutput(Printed({Waiting}))) << server.Errors();
    }

    // A load of a file that is not there, answered as such; its log line
    // names it.
    ::testing::AssertionResult AskForMissingFile(const std::string& name)
    {
        if (!peer.OpenTransaction())
            return ::testing::AssertionFailure() << "no echo for " << name;
        peer.SendPacket(ptLoad, AsBytes(name));
        PeerPacket answer;
        if (peer.ReceivePacket(answer) != PeerReceive::Ok || answer.type != ptOpenError)
            return ::testing::AssertionFailure() << "no answer for " << name;
        return ::testing::AssertionSuccess();
    }

    Pty pty;
    ChildProcess server;
    FdPort cable;
    MonotonicTickSource ticks;
    Peer peer;
};

// Distinct names, long enough that a thousand loads log more than a pipe
// and the server's backlog hold.
std::string MissingName(int number)
{
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04d", number);
    return "missing" + std::string(counter) + std::string(180, 'x');
}

constexpr int ManyLoads = 1000;

// What the server logs for the loads of ManyLoads missing names.
Lines LoadsLogged()
{
    Lines lines;
    for (int number = 0; number < ManyLoads; ++number)
        lines.insert(lines.end(), {"Action", "Sending file:" + MissingName(number), Waiting});
    return lines;
}

} // namespace

// Each garbage byte is echoed and logs the wait and "Action": the pair is
// logged three times, then counted until a line that differs.
TEST(HeadlessOutput, RepeatedLinesAreCountedUntilALineDiffers)
{
    HeadlessOutput test;
    constexpr int garbageBytes = 300;
    test.peer.SendRaw(std::vector<uint8_t>(garbageBytes, 0x00));
    uint8_t echo = 0;
    for (int i = 0; i < garbageBytes; ++i)
        ASSERT_TRUE(test.peer.ReceiveByte(echo, 2000)) << "echo " << i;
    ASSERT_TRUE(test.AskForMissingFile("x"));
    // The line that differs is not held back.
    ASSERT_TRUE(test.server.WaitForOutput(Printed({"Sending file:x", Waiting}))) << test.server.Output();

    test.server.Signal(SIGTERM);
    EXPECT_EQ(test.server.Wait(), 0);
    EXPECT_EQ(test.server.Output(),
              StartLine(test.pty.slavePath()) +
                  Printed(SessionLog({"Action", Waiting, "Action", Waiting, "Action", "last 2 lines repeated 298 times",
                                      "Sending file:x", Waiting})));
}

// A paused pager (or Ctrl+S) holds the output: the server goes on serving
// and a stop request still ends it at once.
TEST(HeadlessOutput, AnOutputNobodyReadsHoldsUpNeitherServingNorAStop)
{
    HeadlessOutput test(ChildProcess::OutputTo::Pipe);
    for (int number = 0; number < ManyLoads; ++number)
        ASSERT_TRUE(test.AskForMissingFile(MissingName(number)));

    test.server.Signal(SIGTERM);
    EXPECT_EQ(test.server.Wait(std::chrono::seconds(1)), 0);
}

// Once the reader reads again it gets the lines up to the overflow, a line
// that counts those dropped, and then what follows.
TEST(HeadlessOutput, LinesDroppedWhileNobodyReadIsSaidOnceTheReaderIsBack)
{
    HeadlessOutput test(ChildProcess::OutputTo::Pipe);
    for (int number = 0; number < ManyLoads; ++number)
        ASSERT_TRUE(test.AskForMissingFile(MissingName(number)));

    const std::string notice = " lines dropped: the output was not being read\n";
    ASSERT_TRUE(test.server.WaitForOutput(notice, std::chrono::seconds(5)));
    ASSERT_TRUE(test.AskForMissingFile("after"));
    test.server.Signal(SIGTERM);
    ASSERT_EQ(test.server.Wait(), 0);

    const std::string output = test.server.Output();
    const size_t noticeAt = output.find(notice);
    const size_t noticeLineAt = output.rfind('\n', noticeAt) + 1;
    const Lines logged = LoadsLogged();
    std::string kept = StartLine(test.pty.slavePath()) + Printed({"Initialising port COM1", Waiting});
    size_t keptLines = 0;
    while (kept.size() < noticeLineAt && keptLines < logged.size())
        kept += logged[keptLines++] + "\n";
    EXPECT_EQ(output.substr(0, noticeLineAt), kept);
    EXPECT_EQ(output.substr(noticeLineAt), std::to_string(logged.size() - keptLines) + notice +
                                               Printed({"Action", "Sending file:after", Waiting, Terminated}));
}
