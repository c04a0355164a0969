// SPDX-License-Identifier: GPL-3.0-or-later
// The same C64 session against the Linux programs and the Windows ones
// under Wine, over a simulated serial cable wired through the Wine prefix's
// COM links and over the network link on loopback: every byte loaded and
// saved, every answer and every log line the same.
#include "wine/WineSessions.h"

using namespace torvane;
using namespace torvane::test;

TEST_F(UnderWine, ASessionComesOutAsOnLinux)
{
    Session linux;
    {
        CableServing server(false);
        linux = RunSession(server);
    }
    Session windows;
    {
        CableServing server(true);
        windows = RunSession(server);
    }
    ExpectAlike(windows, linux);
    ExpectRight(windows);
    EXPECT_EQ(windows.startLine, "Serving C: SERVED on COM1 = COM1");
}

// Listening on loopback, with and without the IP232 framing: each client
// run is a connection of its own, and the log says so as on Linux.
TEST_F(UnderWine, ASessionOverTheNetworkComesOutAsOnLinux)
{
    for (const bool ip232 : {false, true}) {
        SCOPED_TRACE(ip232 ? "ip232" : "plain");
        Session linux;
        {
            NetworkServing server(false, ip232);
            linux = RunSession(server);
        }
        Session windows;
        {
            NetworkServing server(true, ip232);
            windows = RunSession(server);
        }
        ExpectAlike(windows, linux);
        ExpectRight(windows);
        EXPECT_EQ(windows.startLine, linux.startLine);
        EXPECT_NE(windows.serverLog.find("Listening on 127.0.0.1:PORT\n"), std::string::npos) << windows.serverLog;
        EXPECT_NE(windows.serverLog.find(Printed({"Connection from 127.0.0.1:PORT", "Action", "Sending file:Hello.prg",
                                                  Waiting, "Connection closed"})),
                  std::string::npos)
            << windows.serverLog;
    }
}

// The Windows client, torvane-client.exe, plays the C64 against the Linux
// server as the Linux client does: on Wine's COM2, and over the network.
TEST_F(UnderWine, TheWindowsClientPlaysTheC64AsOnLinux)
{
    Session linux;
    {
        CableServing server(false);
        linux = RunSession(server);
    }
    Session overCable;
    {
        CableServing server(false);
        const DeviceLink link("com2", server.cable.SecondPath());
        server.client = WindowsClientCommand();
        server.client.insert(server.client.end(), {"--device", "COM2"});
        server.clientPath = WinePath;
        overCable = RunSession(server);
    }
    ExpectAlike(overCable, linux);

    Session linuxOverNetwork;
    {
        NetworkServing server(false, false);
        linuxOverNetwork = RunSession(server);
    }
    Session overNetwork;
    {
        NetworkServing server(false, false);
        server.client = WindowsClientCommand();
        server.client.insert(server.client.end(), {"--device", server.ClientDevice()});
        server.clientPath = WinePath;
        overNetwork = RunSession(server);
    }
    ExpectAlike(overNetwork, linuxOverNetwork);
}

// A port beyond COM9 is opened by its device name, "\\.\COM12", which
// --device gives a port of the choice.
TEST_F(UnderWine, ThePortChoiceReachesAnyComPortByDeviceName)
{
    CableServing server(true, "com12", {"--device", "COM1=\\\\.\\COM12"});
    const std::string out = (server.local.path() / "hello.prg").string();
    EXPECT_EQ(server.Client({"load", "hello.prg", out}), "Loaded 700 bytes into LOCAL/hello.prg\nexit 0\n");
    EXPECT_TRUE(server.local.Read("hello.prg") == Pattern(700, 1));
    EXPECT_EQ(server.Stop(), "Serving C: SERVED on COM1 = \\\\.\\COM12\n" +
                                 Printed(SessionLog({"Action", "Sending file:Hello.prg", Waiting})) + "exit 0\n");
}
