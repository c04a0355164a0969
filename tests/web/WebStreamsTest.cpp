// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebPageFixture.h"

#include "support/TreeSnapshot.h"
#include "web/WebRoutes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// Polls, for a condition another thread brings about.
template <typename Condition>
bool Eventually(Condition condition)
{
    // Tries up to 500 times with a 10 ms sleep between tries, which gives the other thread about
    // five seconds.
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last check after the final sleep, so a condition that became true during that sleep
    // still counts.
    return condition();
}

// Looks only at the folder's direct entries: it returns true as soon as one name starts with the
// hidden upload prefix, which shows that an upload has begun writing its file.
bool HoldsUploadUnderWay(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".torvane-upload-"))
            return true;
    return false;
}

} // namespace

TEST(WebPageEvents, ALogLineReachesAnOpenStreamAsAnEvent)
{
    WebPageFixture web;
    web.Start();
    ASSERT_TRUE(web.Open());
    // This line is logged before any stream is open, yet it is expected as id 1: a stream opened
    // without Last-Event-ID first replays the lines already logged.
    web.page->Watch().LogLine("before the page looked");

    std::string received;
    std::thread logger([&] {
        // The pause makes it likely that these lines are logged while the stream below is already
        // open.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The quote in the name checks that the event's JSON data escapes it, as the expected data
        // shows.
        web.page->Watch().LogLine("Sending file:pac\"man.prg");
        web.page->Watch().ExplainLastLine("pacman.prg not sent: No such file or directory");
    });
    // The callback keeps the stream open until the reason event has arrived; returning false then
    // ends the Get, and the logger thread can be joined.
    web.client->Get("/api/events", web.Session(false), [&](const char* data, size_t length) {
        received.append(data, length);
        return received.find("event: reason") == std::string::npos;
    });
    logger.join();
    EXPECT_NE(received.find("id: 1\nevent: log\ndata: {\"text\":\"before the page looked\"}\n\n"), std::string::npos)
        << received;
    EXPECT_NE(received.find("id: 2\nevent: log\ndata: {\"text\":\"Sending file:pac\\\"man.prg\"}\n\n"),
              std::string::npos)
        << received;
    EXPECT_NE(received.find("event: reason\ndata: {\"text\":\"pacman.prg not sent: No such file or directory\"}"),
              std::string::npos);
}

TEST(WebPageEvents, AStreamTakenUpAgainGetsOnlyWhatCameAfter)
{
    WebPageFixture web;
    web.Start();
    ASSERT_TRUE(web.Open());
    for (const char* line : {"one", "two", "three"})
        web.page->Watch().LogLine(line);
    auto headers = web.Session(false);
    headers.emplace("Last-Event-ID", "2");
    std::string received;
    web.client->Get("/api/events", headers, [&](const char* data, size_t length) {
        received.append(data, length);
        return received.find("three") == std::string::npos;
    });
    EXPECT_EQ(received, "id: 3\nevent: log\ndata: {\"text\":\"three\"}\n\n");
}

TEST(WebPageEvents, OnlyAFewStreamsAreOpenAtOnce)
{
    WebPageFixture web;
    web.Start();
    ASSERT_TRUE(web.Open());
    web.page->Watch().LogLine("x");
    std::vector<std::thread> readers;
    std::atomic<int> open{0};
    std::atomic<bool> done{false};
    // Opens exactly as many streams as the limit allows, each on its own client and thread.
    for (int i = 0; i < RouteContext::MostStreams; ++i)
        readers.emplace_back([&] {
            httplib::Client client("127.0.0.1", web.port);
            client.Get("/api/events", web.Session(false), [&](const char*, size_t) {
                ++open;
                return !done;
            });
        });
    // The counter counts received chunks from all readers together, for example each reader's
    // replayed "x".
    ASSERT_TRUE(Eventually([&] { return open >= RouteContext::MostStreams; }));
    // One stream beyond the limit is refused with 503.
    EXPECT_EQ(web.Get("/api/events")->status, 503);
    done = true;
    // A new line gives every open stream a chunk, so each callback sees done, returns false and
    // ends its Get; without it the joins would wait.
    web.page->Watch().LogLine("y");
    for (auto& reader : readers)
        reader.join();
}

// The browser goes away half-way through a file: the file under way is
// dropped with its hidden file; nothing of it is left.
TEST(WebPageUpload, AnUploadCutOffHalfWayLeavesNothingBehind)
{
    WebPageFixture web;
    web.Start();
    ASSERT_TRUE(web.Open());
    const Tree before = TreeSnapshot(web.served);

    // A raw socket lets the test send only part of a body and then drop the connection.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(web.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string head = "--b0undary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"big.prg\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n";
    // The header announces 1000000 bytes but only 100000 follow the part head, so the server is
    // still waiting for data when the socket closes.
    const std::string request =
        "POST /api/upload?folder=%2F HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + web.cookie +
        "\r\nX-Torvane-Token: " + web.token +
        "\r\nContent-Type: multipart/form-data; boundary=b0undary\r\nContent-Length: 1000000\r\n\r\n" + head +
        std::string(100000, 'x');
    // MSG_NOSIGNAL makes a closed connection return an error instead of raising SIGPIPE.
    ASSERT_EQ(::send(socket, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    // The test waits until the hidden file exists, so the connection closes in the middle of the
    // file.
    EXPECT_TRUE(Eventually([&] { return HoldsUploadUnderWay(web.served); }));
    ::close(socket);

    EXPECT_TRUE(Eventually([&] { return TreeSnapshot(web.served) == before; }));
}
