// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace torvane {

// The turns of the waits for one byte, under the limit the link fixed for
// it: what a cable that runs its own waits (the parallel one) needs of the
// link.
class WaitTurns {
public:
    virtual ~WaitTurns() = default;
    // One turn: pending messages processed, then the limit checked.
    virtual void WaitTick() = 0;
    // True once the time for the byte is up or the user asked to stop.
    virtual bool TimedOutOrAborted() const = 0;
};

} // namespace torvane
