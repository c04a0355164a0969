// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/EventFeed.h"

namespace torvane {

EventFeed::EventFeed(size_t capacity) : capacity_(capacity) {}

void EventFeed::Publish(std::string kind, std::string data)
{
    {
        const std::lock_guard lock(mutex_);
        // Numbers start at 1 and rise by one per event; past capacity_ the oldest event is
        // dropped.
        events_.push_back({++last_, std::move(kind), std::move(data)});
        if (events_.size() > capacity_)
            events_.pop_front();
    }
    // Waiters are woken after the lock is released.
    published_.notify_all();
}

EventFeed::Batch EventFeed::After(uint64_t after, std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    // The wait ends early once the feed closes or an event numbered above `after` exists.
    published_.wait_for(lock, wait, [&] { return closed_ || last_ > after; });
    Batch batch;
    batch.closed = closed_;
    if (closed_ || last_ <= after)
        return batch;
    const uint64_t first = events_.front().number;
    // With after 3 and the oldest held event 10, six are missed (4 to 9) and copying starts at the
    // front; with after 12, it skips three (10 to 12) and starts at 13.
    batch.missed = first > after + 1 ? first - after - 1 : 0;
    for (auto it = events_.begin() + ptrdiff_t(first > after ? 0 : after + 1 - first); it != events_.end(); ++it)
        batch.events.push_back(*it);
    return batch;
}

uint64_t EventFeed::Last() const
{
    const std::lock_guard lock(mutex_);
    return last_;
}

void EventFeed::Close()
{
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    published_.notify_all();
}

} // namespace torvane
