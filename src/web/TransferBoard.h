// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ServerOperator.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace torvane {

// The load or save under way and the last ones, as the page shows them:
// written by the server thread, read by the page's. Every change counts up
// the version, so that a reader sends the board only when it changed.
class TransferBoard {
public:
    enum class Outcome { Running, Done, BrokenOff };
    struct Transfer {
        TransferObserver::Direction direction = TransferObserver::Direction::Load;
        std::string name;
        uint64_t bytes = 0;
        uint64_t size = 0; // a load's whole size; 0 for a save
        double seconds = 0;
        Outcome outcome = Outcome::Running;
    };

    explicit TransferBoard(size_t kept);

    void Opened(TransferObserver::Direction direction, const std::string& name);
    void Progressed(uint64_t bytes, uint64_t size);
    void Finished(uint64_t bytes);
    // The server waits for the next command: a transfer not finished by
    // now was broken off (cancelled, cut off, failed).
    void Idle();

    uint64_t Version() const;
    // The board as JSON: {"current": {...} or null, "recent": [...newest first]}.
    std::string Json() const;

private:
    using Clock = std::chrono::steady_clock;
    void Retire(Outcome outcome);

    const size_t kept_;
    mutable std::mutex mutex_;
    std::optional<Transfer> current_;
    Clock::time_point started_;
    std::deque<Transfer> recent_;
    uint64_t version_ = 0;
};

} // namespace torvane
