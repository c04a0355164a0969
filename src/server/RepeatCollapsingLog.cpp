// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RepeatCollapsingLog.h"

namespace torvane {

namespace {

std::string RepeatSummary(size_t cycle, size_t repeats)
{
    // Cycle 2 with 3 repeats gives "last 2 lines repeated 3 times"; cycle 1 with 1 repeat gives
    // "last line repeated 1 time".
    const std::string lines = cycle == 1 ? "line" : std::to_string(cycle) + " lines";
    return "last " + lines + " repeated " + std::to_string(repeats) + (repeats == 1 ? " time" : " times");
}

} // namespace

void RepeatCollapsingLog::LogLine(const std::string& text)
{
    // The line must match the one a whole cycle back; any other line ends the run.
    if (cycle_ > 0 && text != recent_[recent_.size() - cycle_])
        EndRun();
    // Checked again after a run ends, so the line that broke it can start another.
    if (cycle_ == 0)
        cycle_ = CycleRepeatedBy(text);
    Remember(text);
    if (cycle_ == 0) {
        log_.LogLine(text);
        return;
    }
    // Lines are held until a whole cycle has come, then counted; a cycle left incomplete is logged
    // by EndRun.
    held_.push_back(text);
    if (held_.size() == cycle_) {
        ++repeats_;
        held_.clear();
    }
}

size_t RepeatCollapsingLog::CycleRepeatedBy(const std::string& text) const
{
    const size_t count = recent_.size();
    // After A, A, A comes a fourth A: count 3, cycle 1; it matches recent_[2], and recent_[2] ==
    // recent_[1] == recent_[0], so cycle 1 is returned and the fourth A is counted.
    for (size_t cycle = 1; cycle <= LongestCycle && count >= LoggedRuns * cycle; ++cycle) {
        bool repeating = text == recent_[count - cycle];
        for (size_t back = 1; repeating && back <= (LoggedRuns - 1) * cycle; ++back)
            repeating = recent_[count - back] == recent_[count - back - cycle];
        if (repeating)
            return cycle;
    }
    return 0;
}

void RepeatCollapsingLog::ShowStatus(const std::string& text)
{
    if (text == status_)
        return;
    EndRun();
    status_ = text;
    log_.ShowStatus(text);
}

void RepeatCollapsingLog::ExplainLastLine(const std::string& reason)
{
    // Under a run the line was held or counted, not logged, so its reason is dropped.
    if (reasons_ && cycle_ == 0)
        reasons_->ExplainLastLine(reason);
}

void RepeatCollapsingLog::Flush()
{
    EndRun();
    // Cleared so that the next lines, and the next status even if unchanged, are taken afresh.
    recent_.clear();
    status_.clear();
}

void RepeatCollapsingLog::EndRun()
{
    if (repeats_ > 0)
        log_.LogLine(RepeatSummary(cycle_, repeats_));
    for (const std::string& line : held_)
        log_.LogLine(line);
    cycle_ = 0;
    repeats_ = 0;
    held_.clear();
}

void RepeatCollapsingLog::Remember(const std::string& text)
{
    recent_.push_back(text);
    if (recent_.size() > LoggedRuns * LongestCycle)
        recent_.pop_front();
}

} // namespace torvane
