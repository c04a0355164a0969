// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-window.exe under Wine, as a user starts it: it serves a C64
// session over COM1 and over the network as the headless server does, and
// torvane.exe opens it and stops it on Ctrl+C.
#include "wine/WineSessions.h"

using namespace torvane;
using namespace torvane::test;

namespace {

// Runs the probe with `arguments` to its end: its output and exit status.
std::pair<std::string, int> Probe(std::vector<std::string> arguments)
{
    std::vector<std::string> argv = WindowProbeCommand();
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess probe(argv);
    const int status = probe.Wait(std::chrono::seconds(40));
    return {std::regex_replace(probe.Output(), std::regex("\r\n"), "\n"), status};
}

// The window started with --start on COM1, wired to a simulated cable or
// listening on loopback; the Linux client plays the C64.
class WindowServing : public Serving {
public:
    explicit WindowServing(bool network) : link_("com1", cable.FirstPath())
    {
        Fill(served);
        std::vector<std::string> argv = WindowsWindowCommand();
        argv.insert(argv.end(), {"--start", "--dir", WinePath(served.path())});
        if (network)
            argv.insert(argv.end(), {"--device", "COM1=listen:0"});
        server = std::make_unique<ChildProcess>(argv);
        EXPECT_EQ(Probe({"wait", Waiting}).second, 0) << server->Errors();
        const std::string port = ListeningPort(Probe({"log"}).first);
        client = {TORVANE_CLIENT_BIN, "--device", network ? "connect:127.0.0.1:" + port : cable.SecondPath()};
    }

    // Quit, once the window waits for the next command and every
    // connection is closed; the log as the window showed it before, and
    // the exit status.
    std::string Stop() override
    {
        std::string log;
        for (int turn = 0; turn < 50; ++turn) {
            log = Probe({"log"}).first;
            if (log.ends_with(Printed({Waiting})) &&
                Occurrences(log, "Connection from ") == Occurrences(log, "Connection closed\n"))
                break;
        }
        EXPECT_EQ(Probe({"quit"}).second, 0);
        const int status = server->Wait(std::chrono::seconds(20));
        return "(the window names the served folder in its banner)\n" + ComparableLog(log, served.path()) +
               server->Errors() + "exit " + std::to_string(status) + "\n";
    }

    CableSimulator cable;

private:
    DeviceLink link_;
};

// The headless server's log up to the moment the window's was read: before
// " terminated!".
std::string UntilQuit(const std::string& log)
{
    return std::regex_replace(log, std::regex(" terminated!\nexit"), "exit");
}

} // namespace

TEST_F(UnderWine, TheWindowServesASessionAsTheHeadlessServerDoes)
{
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "listen:0" : "COM1");
        Session headless;
        if (network) {
            NetworkServing server(true, false);
            headless = RunSession(server);
        } else {
            CableServing server(true);
            headless = RunSession(server);
        }
        Session window;
        {
            WindowServing server(network);
            window = RunSession(server);
        }
        EXPECT_EQ(window.clientOutput, headless.clientOutput);
        EXPECT_EQ(window.serverLog, UntilQuit(headless.serverLog));
        EXPECT_TRUE(window.loaded == headless.loaded) << Names(window.loaded) << " against " << Names(headless.loaded);
        EXPECT_TRUE(window.served == headless.served) << Names(window.served) << " against " << Names(headless.served);
        EXPECT_TRUE(window.loaded["hello.prg"] == Text(Pattern(700, 1)));
        EXPECT_TRUE(window.served["renamed.prg"] == Text(Pattern(5000, 5)));
    }
}

// torvane.exe without --headless opens the window program beside it, and
// Ctrl+C in its console (Wine turns SIGINT into it) closes the window as
// its close box does: the program ends with status 0.
TEST_F(UnderWine, TorvaneOpensTheWindowAndCtrlCClosesIt)
{
    TempDir served;
    std::vector<std::string> argv = WindowsServerCommand();
    argv.insert(argv.end(), {"--start", "--dir", WinePath(served.path()), "--device", "COM1=listen:0"});
    ChildProcess torvane(argv);
    ASSERT_EQ(Probe({"wait", Waiting}).second, 0) << torvane.Errors();

    torvane.Signal(SIGINT);
    EXPECT_EQ(torvane.Wait(std::chrono::seconds(20)), 0) << torvane.Errors();
    EXPECT_EQ(torvane.Output(), "");
    EXPECT_EQ(Probe({"log"}).first, "") << "the window is gone";
}
