// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/TickSource.h"

#include <cstdint>
#include <functional>

namespace torvane {

// Keeps a wait on the parallel cable from holding a core. The waits poll
// the status lines: flat out while the lines move, as they do while groups
// flow. Once they have been still for StillAfterMs, each turn that found
// nothing ends with a pause of ShortPauseMs; once they have been still for
// IdleAfterMs, as while the server waits for the C64's next command, with
// one of LongPauseMs: the first byte of a transaction may wait that long
// without anyone noticing. A change of the lines brings the fast polling
// back at once.
class IdleBackoff {
public:
    static constexpr uint32_t StillAfterMs = 10;
    static constexpr uint32_t ShortPauseMs = 1;
    static constexpr uint32_t IdleAfterMs = 1000;
    static constexpr uint32_t LongPauseMs = 10;

    using Pause = std::function<void(uint32_t milliseconds)>;
    // The system's clock and sleep.
    IdleBackoff();
    IdleBackoff(TickSource& ticks, Pause pause);
    IdleBackoff(const IdleBackoff&) = delete;
    IdleBackoff& operator=(const IdleBackoff&) = delete;

    // The status lines as one read gave them.
    void Saw(uint8_t lines);
    // The end of a turn whose test did not hold.
    void AfterIdleTurn();

private:
    MonotonicTickSource systemTicks_;
    TickSource& ticks_;
    Pause pause_;
    uint8_t lines_ = 0;
    uint32_t stillSince_;
};

} // namespace torvane
