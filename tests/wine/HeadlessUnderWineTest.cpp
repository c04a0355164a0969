// The Windows server, torvane.exe, under Wine: its COM port is wired to one
// end of a simulated cable through the Wine prefix's device links, the Linux
// client plays the C64 on the other end. `make test-windows` runs this with
// TORVANE_EXE naming the .exe and WINEPREFIX a prefix made for the run.
#include "cable/CableSimulator.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"
#include "support/TreeSnapshot.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

using namespace torvane;
using namespace torvane::test;

namespace {

const std::string Waiting = "Waiting for command from C64...";

std::string Text(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

std::string Names(const Tree& tree)
{
    std::string names;
    for (const auto& [name, content] : tree)
        names += name + " ";
    return names;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Wine's name of a Linux path: drive Z is the Linux root.
std::string WinePath(const std::filesystem::path& path)
{
    std::string name = "Z:" + path.string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// Points the prefix's device `name` ("com1") at `target`, as a user would
// wire a port; the link goes again at the end.
class DeviceLink {
public:
    DeviceLink(const std::string& name, const std::string& target)
        : link_(std::filesystem::path(Environment("WINEPREFIX")) / "dosdevices" / name)
    {
        std::filesystem::remove(link_);
        std::filesystem::create_symlink(target, link_);
    }
    ~DeviceLink() { std::filesystem::remove(link_); }

private:
    std::filesystem::path link_;
};

// A served folder as both scenarios get it.
void Fill(const TempDir& served)
{
    std::filesystem::create_directory(served.path() / "Games");
    served.Write("Hello.prg", Pattern(700, 1));
    served.Write("Data.bin", Pattern(20000, 2));
    served.Write("Games/Pacman.prg", Pattern(3000, 3));
    served.Write("Locked.prg", Pattern(300, 4));
    std::filesystem::permissions(served.path() / "Locked.prg", std::filesystem::perms::owner_read);
}

// A headless server on the first end of a cable, the client on the second.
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

    // Stops the server as Ctrl+C does; its log lines, each without the line
    // end its platform writes, and its exit status.
    std::string Stop()
    {
        server->Signal(SIGINT);
        const int status = server->Wait(std::chrono::seconds(20));
        return std::regex_replace(server->Output(), std::regex("\r\n"), "\n") + server->Errors() + "exit " +
               std::to_string(status) + "\n";
    }

    TempDir served;
    TempDir local;
    CableSimulator cable;
    std::unique_ptr<ChildProcess> server;
    // The client program and its device option, the C64's end of the cable,
    // and the form in which it takes a local file's path.
    std::vector<std::string> client{TORVANE_CLIENT_BIN, "--device", cable.SecondPath()};
    std::string (*clientPath)(const std::filesystem::path&) = [](const std::filesystem::path& path) { return path.string(); };

    std::string LocalFile(const std::string& name) const { return clientPath(local.path() / name); }

protected:
    void Start(std::vector<std::string> argv)
    {
        server = std::make_unique<ChildProcess>(argv);
        ASSERT_TRUE(server->WaitForOutput(Waiting, std::chrono::seconds(30))) << server->Output() << server->Errors();
    }
};

class LinuxServer : public Serving {
public:
    LinuxServer()
    {
        Fill(served);
        Start({TORVANE_BIN, "--headless", "--device", "COM1=" + cable.FirstPath(), "--dir", served.path().string()});
    }
};

// torvane.exe on Wine's COM1, or on the port `device` that `options` name.
class WindowsServer : public Serving {
public:
    explicit WindowsServer(const std::string& device = "com1", std::vector<std::string> options = {})
        : link_(device, cable.FirstPath())
    {
        Fill(served);
        std::vector<std::string> argv{"/usr/bin/wine", Environment("TORVANE_EXE"), "--headless", "--dir", WinePath(served.path())};
        argv.insert(argv.end(), options.begin(), options.end());
        Start(argv);
    }

private:
    DeviceLink link_;
};

// Everything a session of the C64 leaves behind: what the client printed
// and loaded, the served folder afterwards, and the server's log.
struct Session {
    std::string clientOutput;
    Tree loaded;
    Tree served;
    std::string serverLog;
};

Session RunSession(Serving& serving)
{
    Session session;
    serving.local.Write("upload.prg", Pattern(5000, 5));
    serving.local.Write("data.new", Pattern(1234, 6));
    const std::string upload = serving.LocalFile("upload.prg");
    const std::string replacement = serving.LocalFile("data.new");
    const auto out = [&serving](const char* name) { return serving.LocalFile(name); };
    // A ping leaves the server waiting a second for a request that never
    // comes; the next transaction begins once it has given up.
    session.clientOutput += serving.Client({"ping"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (const auto& verb : std::vector<std::vector<std::string>>{
             {"load", "hello.prg", out("hello.prg")},
             {"load", "games/pac*", out("pacman.prg")},
             {"load", "locked.prg", out("locked.prg")},
             {"load", "nothing.prg", out("nothing.prg")},
             {"save", upload, "new.prg"},
             {"save", replacement, "data.bin"},
             {"save", upload, "locked.prg"},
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
             {"load", "hello.prg", out("again.prg")},
         })
        session.clientOutput += serving.Client(verb);
    session.serverLog = serving.Stop();
    session.loaded = TreeSnapshot(serving.local.path());
    session.served = TreeSnapshot(serving.served.path());
    return session;
}

class UnderWine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Environment("TORVANE_EXE").empty()) << "TORVANE_EXE names torvane.exe (make test-windows sets it)";
        ASSERT_FALSE(Environment("WINEPREFIX").empty()) << "WINEPREFIX names the Wine prefix (make test-windows sets it)";
    }
};

} // namespace

// The same C64 session against both builds: every byte loaded and saved,
// every answer and every log line the same.
TEST_F(UnderWine, ASessionComesOutAsOnLinux)
{
    Session linux;
    {
        LinuxServer server;
        linux = RunSession(server);
    }
    Session windows;
    {
        WindowsServer server;
        windows = RunSession(server);
    }
    EXPECT_EQ(windows.clientOutput, linux.clientOutput);
    EXPECT_EQ(windows.serverLog, linux.serverLog);
    // Trees of file contents: their names alone are shown on a failure.
    EXPECT_TRUE(windows.loaded == linux.loaded) << Names(windows.loaded) << " against " << Names(linux.loaded);
    EXPECT_TRUE(windows.served == linux.served) << Names(windows.served) << " against " << Names(linux.served);

    // And both are right, not merely alike.
    EXPECT_TRUE(windows.loaded["hello.prg"] == Text(Pattern(700, 1)));
    EXPECT_TRUE(windows.loaded["again.prg"] == Text(Pattern(700, 1)));
    EXPECT_TRUE(windows.loaded["pacman.prg"] == Text(Pattern(3000, 3)));
    EXPECT_TRUE(windows.loaded["locked.prg"] == Text(Pattern(300, 4)));
    EXPECT_TRUE(windows.served["renamed.prg"] == Text(Pattern(5000, 5)));
    EXPECT_TRUE(windows.served["Data.bin"] == Text(Pattern(1234, 6)));
    EXPECT_TRUE(windows.served["Locked.prg"] == Text(Pattern(300, 4)));
    EXPECT_EQ(windows.served["made"], "<dir>");
    EXPECT_NE(windows.serverLog.find("Sending file:games/Pacman.prg\n"), std::string::npos) << windows.serverLog;
    EXPECT_TRUE(windows.serverLog.ends_with(" terminated!\nexit 0\n")) << windows.serverLog;
}

// The Windows client, torvane-client.exe on Wine's COM2, plays the C64
// against the Linux server as the Linux client does.
TEST_F(UnderWine, TheWindowsClientPlaysTheC64AsOnLinux)
{
    Session linux;
    {
        LinuxServer server;
        linux = RunSession(server);
    }
    Session windows;
    {
        LinuxServer server;
        const DeviceLink link("com2", server.cable.SecondPath());
        server.client = {"/usr/bin/wine", Environment("TORVANE_CLIENT_EXE"), "--device", "COM2"};
        server.clientPath = WinePath;
        windows = RunSession(server);
    }
    EXPECT_EQ(windows.clientOutput, linux.clientOutput);
    EXPECT_EQ(windows.serverLog, linux.serverLog);
    EXPECT_TRUE(windows.loaded == linux.loaded) << Names(windows.loaded) << " against " << Names(linux.loaded);
    EXPECT_TRUE(windows.served == linux.served) << Names(windows.served) << " against " << Names(linux.served);
}

// A port beyond COM9 is opened by its device name, "\\.\COM12", which
// --device gives a port of the choice.
TEST_F(UnderWine, ThePortChoiceReachesAnyComPortByDeviceName)
{
    WindowsServer server("com12", {"--device", "COM1=\\\\.\\COM12"});
    const std::string out = (server.local.path() / "hello.prg").string();
    EXPECT_EQ(server.Client({"load", "hello.prg", out}), "Loaded 700 bytes into LOCAL/hello.prg\nexit 0\n");
    EXPECT_TRUE(server.local.Read("hello.prg") == Pattern(700, 1));
    EXPECT_EQ(server.Stop(), "Initialising port COM1\nWaiting for command from C64...\nAction\nSending file:Hello.prg\n"
                             "Waiting for command from C64...\n terminated!\nexit 0\n");
}
