// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/parallel/IdleBackoff.h"

#include <chrono>
#include <thread>

namespace torvane {

namespace {

void Sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

// systemTicks_ is declared before ticks_ and stillSince_, so it is built before stillSince_ reads
// the clock through ticks_.
IdleBackoff::IdleBackoff() : IdleBackoff(systemTicks_, Sleep) {}

IdleBackoff::IdleBackoff(TickSource& ticks, Pause pause)
    : ticks_(ticks), pause_(std::move(pause)), stillSince_(ticks_.GetTickCount())
{
}

void IdleBackoff::Saw(uint8_t lines)
{
    // Only a change restarts the still time; the same lines read again leave it running.
    if (lines == lines_)
        return;
    lines_ = lines;
    stillSince_ = ticks_.GetTickCount();
}

void IdleBackoff::AfterIdleTurn()
{
    // Wrap-around arithmetic, as the link's time limits.
    const uint32_t still = ticks_.GetTickCount() - stillSince_;
    // Example: lines still for 1500 ms bring a 10 ms pause, for 50 ms one of 1 ms, for 5 ms none.
    if (still >= IdleAfterMs)
        pause_(LongPauseMs);
    else if (still >= StillAfterMs)
        pause_(ShortPauseMs);
}

} // namespace torvane
