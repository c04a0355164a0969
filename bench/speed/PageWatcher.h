// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace torvane::bench {

// A browser with the web page open while the benchmark runs: the event
// stream read as it comes, and the state and the served folder's listing
// asked for every quarter of a second, until destroyed.
class PageWatcher {
public:
    // The page on this loopback port; waits for it to answer.
    explicit PageWatcher(int port);
    ~PageWatcher();
    PageWatcher(const PageWatcher&) = delete;
    PageWatcher& operator=(const PageWatcher&) = delete;

    // Stops asking; the event stream ends with the server's connection.
    void Stop() { done_ = true; }

private:
    int port_ = 0;
    std::string cookie_;
    std::atomic<bool> done_{false};
    std::thread stream_;
    std::thread poller_;
};

} // namespace torvane::bench
