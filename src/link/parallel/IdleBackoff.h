#pragma once

#include <cstdint>
#include <functional>

namespace torvane {

// Keeps a wait on the parallel cable from holding a core. The waits poll
// the status lines: flat out while the lines move, as they do while groups
// flow; once they have been still for StillAfterUs, each turn that found
// nothing ends with a pause of PauseUs, so an idle server waiting for the
// C64's command sleeps nearly all the time. A change of the lines brings
// the fast polling back at once.
class IdleBackoff {
public:
    static constexpr int64_t StillAfterUs = 10000;
    static constexpr int64_t PauseUs = 1000;

    // A microsecond clock and a pause, the system's by default.
    using Clock = std::function<int64_t()>;
    using Pause = std::function<void(int64_t microseconds)>;
    IdleBackoff();
    IdleBackoff(Clock now, Pause pause);

    // The status lines as one read gave them.
    void Saw(uint8_t lines);
    // The end of a turn whose test did not hold.
    void AfterIdleTurn();

private:
    Clock now_;
    Pause pause_;
    uint8_t lines_ = 0;
    int64_t stillSince_;
};

} // namespace torvane
