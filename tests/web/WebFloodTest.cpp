// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ChildProcess.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace torvane::test;

namespace {

size_t OpenDescriptors(int pid)
{
    const auto folder = std::filesystem::path("/proc") / std::to_string(pid) / "fd";
    return size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// Without waiting: past what the server takes, the system holds them back.
int Connect(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return socket;
}

// Each thread's nice value, the main thread's first.
std::vector<int> ThreadNiceValues(int pid)
{
    const auto tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
    std::vector<std::pair<int, int>> found;
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream stat(task.path() / "stat");
        const std::string line(std::istreambuf_iterator<char>(stat), {});
        // After the name in parentheses: state, then fields 4 to 19.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        for (int i = 3; i <= 19 && fields >> field; ++i) {}
        found.emplace_back(std::stoi(task.path().filename().string()) == pid ? 0 : 1, std::stoi(field));
    }
    std::sort(found.begin(), found.end());
    std::vector<int> values;
    for (const auto& [order, nice] : found)
        values.push_back(nice);
    return values;
}

} // namespace

// The page's threads give way to the server loop, so that a page's
// requests on a busy machine never cost the cable its turnaround.
TEST(WebPageFlood, ThePagesThreadsRunBelowTheServerLoop)
{
    ChildProcess server({TORVANE_BIN, "--headless", "--device", "COM1=listen:0", "--web", "0"});
    ASSERT_TRUE(server.WaitForOutput("Waiting for command from C64...")) << server.Errors();
    const std::vector<int> nice = ThreadNiceValues(server.Pid());
    ASSERT_GE(nice.size(), 2u);
    EXPECT_EQ(nice.front(), 0) << "the server loop";
    EXPECT_EQ(std::vector<int>(nice.begin() + 1, nice.end()), std::vector<int>(nice.size() - 1, 10)) << "the page's";
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(std::chrono::seconds(20)), 0);
}

// Connections that never say anything take a bounded number of the
// server's descriptors, which it needs for the C64's files; once they go,
// the page answers again.
TEST(WebPageFlood, IdleConnectionsTakeABoundedNumberOfDescriptors)
{
    ChildProcess server({TORVANE_BIN, "--headless", "--device", "COM1=listen:0", "--web", "0"});
    ASSERT_TRUE(server.WaitForOutput("Waiting for command from C64...")) << server.Errors();
    std::smatch found;
    const std::string output = server.Output();
    ASSERT_TRUE(std::regex_search(output, found, std::regex(R"(Web page on http://127\.0\.0\.1:(\d+)/)")));
    const int port = std::stoi(found[1]);
    const size_t before = OpenDescriptors(server.Pid());

    std::vector<int> flood;
    for (int i = 0; i < 300; ++i)
        flood.push_back(Connect(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(OpenDescriptors(server.Pid()), before + 34);

    for (const int socket : flood)
        ::close(socket);
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(30));
    const auto answer = client.Get("/api/session");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(std::chrono::seconds(20)), 0);
}
