// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One C64 session, played by a client against a server under test: what
// the tests under Wine compare between the Linux programs and the Windows
// ones.
#include "cable/CableSimulator.h"
#include "support/ChildProcess.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"
#include "support/TextCount.h"
#include "support/TransferWire.h"
#include "support/TreeSnapshot.h"
#include "wine/WineSupport.h"

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <thread>

namespace torvane::test {

inline std::string Text(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

inline std::string Names(const Tree& tree)
{
    std::string names;
    for (const auto& [name, content] : tree)
        names += name + " ";
    return names;
}

// A served folder as every session gets it.
inline void Fill(const TempDir& served)
{
    std::filesystem::create_directory(served.path() / "Games");
    served.Write("Hello.prg", Pattern(700, 1));
    served.Write("Data.bin", Pattern(20000, 2));
    served.Write("Games/Pacman.prg", Pattern(3000, 3));
    served.Write("Locked.prg", Pattern(300, 4));
    std::filesystem::permissions(served.path() / "Locked.prg", std::filesystem::perms::owner_read);
}

// A headless server, the Linux one or torvane.exe under Wine, serving a
// filled folder on its COM1; the client plays the C64 on the other end.
class Serving {
public:
    virtual ~Serving() = default;

    // Runs the client with `verb` to its end; its output with the local
    // folder's path written as "LOCAL", and its exit status.
    std::string Client(std::vector<std::string> verb)
    {
        std::vector<std::string> argv = client;
        argv.insert(argv.end(), verb.begin(), verb.end());
        ChildProcess run(argv);
        const int status = run.Wait(std::chrono::seconds(60));
        std::string output = run.Output() + run.Errors();
        for (const std::string& form : {local.path().string() + '/', WinePath(local.path()) + '\\'})
            for (size_t at; (at = output.find(form)) != std::string::npos;)
                output.replace(at, form.size(), "LOCAL/");
        return std::regex_replace(output, std::regex("\r\n"), "\n") + "exit " + std::to_string(status) + "\n";
    }

    // Stops the server, once it waits for the next command, as Ctrl+C does
    // (Wine turns SIGINT into it); its log as ComparableLog writes it, and
    // its exit status.
    virtual std::string Stop()
    {
        for (int turn = 0; turn < 100 && !Idle(ComparableLog(server->Output(), served.path())); ++turn)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server->Signal(SIGINT);
        const int status = server->Wait(std::chrono::seconds(20));
        return ComparableLog(server->Output(), served.path()) + server->Errors() + "exit " + std::to_string(status) +
               "\n";
    }

    std::string LocalFile(const std::string& name) const { return clientPath(local.path() / name); }

    TempDir served;
    TempDir local;
    std::unique_ptr<ChildProcess> server;
    // The client program with its device option, and the form in which it
    // takes a local file's path.
    std::vector<std::string> client;
    std::string (*clientPath)(const std::filesystem::path&) = [](const std::filesystem::path& path) {
        return path.string();
    };

protected:
    // The server has done all that the client's runs asked of it.
    virtual bool Idle(const std::string& log) const { return log.ends_with(Printed({Waiting})); }

    // `device` is COM1's device for the Linux server; torvane.exe takes
    // COM1 as it is, or `windowsDevice` when there is one.
    void Start(bool windows, const std::string& linuxDevice, const std::string& windowsDevice,
               std::vector<std::string> options = {})
    {
        Fill(served);
        std::vector<std::string> argv = windows ? WindowsServerCommand() : std::vector<std::string>{TORVANE_BIN};
        argv.insert(argv.end(), {"--headless", "--dir", windows ? WinePath(served.path()) : served.path().string()});
        const std::string device = windows ? windowsDevice : linuxDevice;
        if (!device.empty())
            argv.insert(argv.end(), {"--device", "COM1=" + device});
        argv.insert(argv.end(), options.begin(), options.end());
        server = std::make_unique<ChildProcess>(argv);
        ASSERT_TRUE(server->WaitForOutput(Waiting, std::chrono::seconds(30))) << server->Output() << server->Errors();
    }
};

// COM1 on the first end of a simulated cable, the Linux client on the
// second. torvane.exe reaches it through the prefix's link `wineDevice`.
class CableServing : public Serving {
public:
    explicit CableServing(bool windows, const std::string& wineDevice = "com1", std::vector<std::string> options = {})
    {
        if (windows)
            link_.emplace(wineDevice, cable.FirstPath());
        client = {TORVANE_CLIENT_BIN, "--device", cable.SecondPath()};
        Start(windows, cable.FirstPath(), {}, options);
    }

    CableSimulator cable;

private:
    std::optional<DeviceLink> link_;
};

// COM1 listening on a loopback port of the system's choice; the Linux
// client connects to it.
class NetworkServing : public Serving {
public:
    NetworkServing(bool windows, bool ip232) : ip232_(ip232)
    {
        const std::string device = ip232 ? "listen:0,ip232" : "listen:0";
        Start(windows, device, device);
        port = ListeningPort(server->Output());
        EXPECT_FALSE(port.empty()) << server->Output();
        client = {TORVANE_CLIENT_BIN, "--device", ClientDevice()};
    }

    std::string ClientDevice() const { return "connect:127.0.0.1:" + port + (ip232_ ? ",ip232" : ""); }

    std::string port;

private:
    // Every connection has been closed, too.
    bool Idle(const std::string& log) const override
    {
        return Serving::Idle(log) && Occurrences(log, "Connection from ") == Occurrences(log, "Connection closed\n");
    }

    bool ip232_ = false;
};

// Everything a session of the C64 leaves behind: what the client printed
// and loaded, the served folder afterwards, and the server's log (its
// first line, which names the device, apart).
struct Session {
    std::string clientOutput;
    Tree loaded;
    Tree served;
    std::string startLine;
    std::string serverLog;
};

// What the C64 does in a session, verb by verb, as the client takes it;
// an argument "LOCAL/NAME" is the file NAME in the client's local folder,
// which holds upload.prg and data.new.
using Verbs = std::vector<std::vector<std::string>>;

// Every kind of request the C64 makes.
inline const Verbs EveryRequest{
    {"load", "hello.prg", "LOCAL/hello.prg"},
    {"load", "games/pac*", "LOCAL/pacman.prg"},
    {"load", "locked.prg", "LOCAL/locked.prg"},
    {"load", "nothing.prg", "LOCAL/nothing.prg"},
    {"save", "LOCAL/upload.prg", "new.prg"},
    {"save", "LOCAL/data.new", "data.bin"},
    {"save", "LOCAL/upload.prg", "locked.prg"},
    {"dir"},
    {"cmd", "m:made"},
    {"cmd", "m:MADE"},
    {"cmd", "r:renamed.prg=new.prg"},
    {"cmd", "r:hello.prg=renamed.prg"},
    {"cmd", "s:renamed.prg"},
    {"cmd", "c:games"},
    {"dir"},
    {"cmd", "c:.."},
    {"cmd", "c:../.."},
    {"load", "hello.prg", "LOCAL/again.prg"},
};

inline Session RunSession(Serving& serving, const Verbs& verbs = EveryRequest)
{
    Session session;
    serving.local.Write("upload.prg", Pattern(5000, 5));
    serving.local.Write("data.new", Pattern(1234, 6));
    // A ping ends its transaction: the next verb follows at once.
    session.clientOutput += serving.Client({"ping"});
    for (std::vector<std::string> verb : verbs) {
        for (std::string& argument : verb)
            if (argument.starts_with("LOCAL/"))
                argument = serving.LocalFile(argument.substr(6));
        session.clientOutput += serving.Client(verb);
    }
    const std::string log = serving.Stop();
    session.startLine = log.substr(0, log.find('\n'));
    session.serverLog = log.substr(log.find('\n') + 1);
    session.loaded = TreeSnapshot(serving.local.path());
    session.served = TreeSnapshot(serving.served.path());
    return session;
}

inline void ExpectAlike(const Session& windows, const Session& linux)
{
    EXPECT_EQ(windows.clientOutput, linux.clientOutput);
    EXPECT_EQ(windows.serverLog, linux.serverLog);
    // Trees of file contents: their names alone are shown on a failure.
    EXPECT_TRUE(windows.loaded == linux.loaded) << Names(windows.loaded) << " against " << Names(linux.loaded);
    EXPECT_TRUE(windows.served == linux.served) << Names(windows.served) << " against " << Names(linux.served);
}

// And right, not merely alike.
inline void ExpectRight(Session& session)
{
    EXPECT_TRUE(session.loaded["hello.prg"] == Text(Pattern(700, 1)));
    EXPECT_TRUE(session.loaded["again.prg"] == Text(Pattern(700, 1)));
    EXPECT_TRUE(session.loaded["pacman.prg"] == Text(Pattern(3000, 3)));
    EXPECT_TRUE(session.loaded["locked.prg"] == Text(Pattern(300, 4)));
    EXPECT_TRUE(session.served["renamed.prg"] == Text(Pattern(5000, 5)));
    EXPECT_TRUE(session.served["Data.bin"] == Text(Pattern(1234, 6)));
    EXPECT_TRUE(session.served["Locked.prg"] == Text(Pattern(300, 4)));
    EXPECT_EQ(session.served["made"], "<dir>");
    EXPECT_NE(session.serverLog.find("Sending file:games/Pacman.prg\n"), std::string::npos) << session.serverLog;
    EXPECT_TRUE(session.serverLog.ends_with(Printed({Terminated, "exit 0"}))) << session.serverLog;
}

} // namespace torvane::test
