// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sys/stat.h>

using namespace torvane::test;

namespace {

// The exact standard-error text a rejected option must produce.
std::string UsageError(const std::string& reason)
{
    return "torvane: " + reason + "\nTry 'torvane --help' for more information.\n";
}

// Every run is headless with COM1 listening on port 0; the extra arguments are appended after
// these.
std::vector<std::string> Serving(std::vector<std::string> more)
{
    std::vector<std::string> argv{TORVANE_BIN, "--headless", "--device", "COM1=listen:0"};
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
}

// The port in the line that says where the page is.
int PagePort(const ChildProcess& server)
{
    std::smatch found;
    const std::string output = server.Output();
    // Gives 0 when no such line was printed, so a later login to that port fails instead of
    // throwing.
    return std::regex_search(output, found, std::regex(R"(Web page on http://[^ ]+:(\d+)/)")) ? std::stoi(found[1]) : 0;
}

bool LogsIn(int port, const std::string& password)
{
    httplib::Client client("127.0.0.1", port);
    const auto answer = client.Post("/api/login", "password=" + password, "application/x-www-form-urlencoded");
    // True only for status 200; a failed connection also gives false.
    return answer && answer->status == 200;
}

} // namespace

// Each run must exit with 2, print nothing on standard output and give exactly the usage error: a
// non-numeric port, an unbracketed IPv6 address, a password file without --web, an empty first
// line, and a non-loopback address with no password.
TEST(WebOptions, AWrongSettingOfThePageIsAUsageError)
{
    TempDir dir;
    const auto empty = dir.Write("empty", {});
    const struct {
        std::vector<std::string> argv;
        std::string errors;
    } runs[] = {
        {Serving({"--web", "x"}), UsageError("--web: \"x\": the port must be a number from 0 to 65535")},
        {Serving({"--web", "::1:80"}),
         UsageError("--web: \"::1:80\": write an IPv6 address in brackets, as [::1]:25232")},
        {Serving({"--web-password-file", empty.string()}), UsageError("--web-password-file requires --web")},
        {Serving({"--web", "0", "--web-password-file", empty.string()}),
         UsageError("--web-password-file " + empty.string() + ": its first line, the password, is empty")},
        {Serving({"--web", "0.0.0.0:0"}),
         UsageError("--web 0.0.0.0:0 lets other machines reach the served files: give it a password with "
                    "--web-password-file FILE (or TORVANE_WEB_PASSWORD in the service's settings)")},
    };
    for (const auto& run : runs) {
        ChildProcess server(run.argv);
        EXPECT_EQ(server.Wait(), 2) << run.errors;
        EXPECT_EQ(server.Output(), "");
        EXPECT_EQ(server.Errors(), run.errors);
    }
}

TEST(WebOptions, OffLoopbackThePageWarnsAndTakesOnlyItsPasswordWhichIsNeverShown)
{
    TempDir dir;
    // The trailing newline ends the first line, so the password is "open-1"; mode 0644 lets other
    // users read it, which must bring the chmod warning.
    const auto password = dir.Write("password", std::vector<uint8_t>{'o', 'p', 'e', 'n', '-', '1', '\n'});
    ::chmod(password.c_str(), 0644);
    ChildProcess server(
        Serving({"--web", "0.0.0.0:0", "--web-password-file", password.string(), "--dir", dir.path().string()}));
    ASSERT_TRUE(server.WaitForOutput("Waiting for command from C64...")) << server.Errors();
    const int port = PagePort(server);
    EXPECT_FALSE(LogsIn(port, "guess"));
    EXPECT_TRUE(LogsIn(port, "open-1"));
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);

    const std::string output = server.Output();
    // Both warnings must come between the address line and the port's initialisation, in this
    // order.
    EXPECT_NE(output.find("\nWeb page on http://0.0.0.0:" + std::to_string(port) +
                          "/\n"
                          "Warning: whoever reaches this address and has the password can read, add, rename and "
                          "delete the served files from the web page; the page and its password cross the network "
                          "unencrypted\n"
                          "Warning: other users may read the web page's password in " +
                          password.string() + " (chmod 600 it)\nInitialising port COM1\n"),
              std::string::npos)
        << output;
    // The password must never appear in standard output or standard error.
    EXPECT_EQ((output + server.Errors()).find("open-1"), std::string::npos);
}

TEST(WebOptions, TheServicesSettingGivesThePasswordThroughTheEnvironment)
{
    ::setenv("TORVANE_WEB_PASSWORD", "from-settings", 1);
    // The variable is set only while the child starts and is removed right after, so the test
    // process's environment does not carry it on.
    ChildProcess server(Serving({"--web", "0.0.0.0:0"}));
    ::unsetenv("TORVANE_WEB_PASSWORD");
    ASSERT_TRUE(server.WaitForOutput("Waiting for command from C64...")) << server.Errors();
    EXPECT_TRUE(LogsIn(PagePort(server), "from-settings"));
    // The child's /proc environ must no longer hold the password once it is running.
    std::ifstream environ("/proc/" + std::to_string(server.Pid()) + "/environ");
    const std::string environment{std::istreambuf_iterator<char>(environ), {}};
    EXPECT_EQ(environment.find("from-settings"), std::string::npos) << "wiped from the process's environment";
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_EQ(server.Output().find("from-settings"), std::string::npos);
}
