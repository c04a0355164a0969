// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageWatcher.h"

#include <httplib.h>

#include <chrono>
#include <regex>

namespace torvane::bench {

PageWatcher::PageWatcher(int port) : port_(port)
{
    httplib::Client client("127.0.0.1", port_);
    std::string cookie;
    // Up to 100 tries, 50 ms apart when the server does not answer, so about five seconds for it
    // to start listening.
    for (int attempt = 0; attempt < 100 && cookie.empty(); ++attempt) {
        if (const auto session = client.Get("/api/session"))
            cookie = session->get_header_value("Set-Cookie");
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::smatch found;
    // Without a session cookie no thread starts, and the destructor finds neither thread joinable.
    if (!std::regex_search(cookie, found, std::regex("torvane_session=[0-9a-f]+")))
        return;
    cookie_ = found[0];
    // One stream for the page's life, as a browser keeps it.
    stream_ = std::thread([this] {
        httplib::Client events("127.0.0.1", port_);
        // The stream can stay quiet for long, and the hour keeps the client from dropping it; the
        // receiver is called only when data comes, and returning false after Stop ends the stream
        // then.
        events.set_read_timeout(std::chrono::hours(1));
        events.Get("/api/events", {{"Cookie", cookie_}}, [this](const char*, size_t) { return !done_; });
    });
    poller_ = std::thread([this] {
        httplib::Client poll("127.0.0.1", port_);
        // One kept-alive connection carries both requests of every round.
        poll.set_keep_alive(true);
        while (!done_) {
            for (const char* path : {"/api/state", "/api/files?folder=%2F"})
                poll.Get(path, {{"Cookie", cookie_}});
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
}

PageWatcher::~PageWatcher()
{
    // Stop comes first, so the poller leaves its loop within one 250 ms sleep; the stream thread
    // returns once the server's side of its connection ends.
    Stop();
    if (poller_.joinable())
        poller_.join();
    if (stream_.joinable())
        stream_.join();
}

} // namespace torvane::bench
