#include "link/parallel/IdleBackoff.h"

#include <chrono>
#include <thread>

namespace torvane {

namespace {

int64_t SteadyMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void Sleep(int64_t microseconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

} // namespace

IdleBackoff::IdleBackoff() : IdleBackoff(SteadyMicroseconds, Sleep) {}

IdleBackoff::IdleBackoff(Clock now, Pause pause) : now_(std::move(now)), pause_(std::move(pause)), stillSince_(now_()) {}

void IdleBackoff::Saw(uint8_t lines)
{
    if (lines == lines_)
        return;
    lines_ = lines;
    stillSince_ = now_();
}

void IdleBackoff::AfterIdleTurn()
{
    if (now_() - stillSince_ >= StillAfterUs)
        pause_(PauseUs);
}

} // namespace torvane
