// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace torvane {

// What the server thread hands the page's readers: a bounded buffer of
// the last events, each numbered. Publishing never waits for a reader:
// readers copy events out under the lock and write them to the network
// without it, and a reader that falls behind by more than the buffer holds
// loses the oldest events, counted, never the server's time.
class EventFeed {
public:
    struct Event {
        uint64_t number = 0;
        std::string kind; // the event's name on the page: "log", "status", ...
        std::string data; // its JSON
    };
    struct Batch {
        std::vector<Event> events;
        // Events the reader asked for that were dropped before it came.
        uint64_t missed = 0;
        bool closed = false;
    };

    explicit EventFeed(size_t capacity);

    void Publish(std::string kind, std::string data);
    // The events numbered above `after`, waiting at most `wait` for the
    // first; none when the wait ran out or the feed is closed.
    Batch After(uint64_t after, std::chrono::milliseconds wait);
    // The number of the event published last (0: none yet).
    uint64_t Last() const;
    // Wakes every reader for good: the page is going away.
    void Close();

private:
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable published_;
    std::deque<Event> events_;
    uint64_t last_ = 0;
    bool closed_ = false;
};

} // namespace torvane
