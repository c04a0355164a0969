// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <functional>

namespace torvane {

// The page's connections, answered by a few threads. At most `mostOpen`
// are open at once: the next one is answered on the accepting thread
// itself, which accepts no more meanwhile, so that a flood of connections
// waits in the system's queue instead of taking the descriptors the
// server needs for the C64's files.
class ConnectionQueue final : public httplib::TaskQueue {
public:
    ConnectionQueue(size_t threads, int mostOpen) : pool_(threads), mostOpen_(mostOpen) {}

    void enqueue(std::function<void()> answer) override;
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    const int mostOpen_;
    std::atomic<int> open_{0};
};

} // namespace torvane
