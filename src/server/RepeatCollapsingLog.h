#pragma once

#include "server/ServerOperator.h"

#include <deque>
#include <string>
#include <vector>

namespace torvane {

// Stands between the server and its log and collapses runs of repeats as
// syslog does, so that a stream of garbage bytes (each one logs the wait
// and "Action") cannot fill a disk: a line that comes again right after
// itself, or a pair of lines that comes again right after itself, is
// counted instead of logged, and when the run ends "last line repeated N
// times" ("last 2 lines repeated N times") says how often. A line that
// differs is never held back; a repeat is logged once its run ends. The
// status is passed on when it changes (the server sets it at every wait),
// and a change ends the run first, so that the summary is read with the
// lines it counts.
class RepeatCollapsingLog final : public OperatorLog {
public:
    explicit RepeatCollapsingLog(OperatorLog& log) : log_(log) {}

    void LogLine(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    // Ends the run under way (serving has ended): its summary and the
    // lines held back are logged, and what comes next is compared afresh.
    void Flush();

private:
    // Longer cycles are left alone: with three, the wait after any command
    // that logs one line would be held back as the start of a repeat.
    static constexpr size_t LongestCycle = 2;

    // The shortest cycle that `text` would start to repeat (it equals the
    // line that many lines back); 0 for none.
    size_t CycleRepeatedBy(const std::string& text) const;
    void EndRun();
    void Remember(const std::string& text);

    OperatorLog& log_;
    // The status last passed on.
    std::string status_;
    // The last lines received, logged or not; the newest at the back.
    std::deque<std::string> recent_;
    // The run under way: the length of its cycle (0 when none), the whole
    // cycles counted, and the lines of the cycle begun but not complete.
    size_t cycle_ = 0;
    size_t repeats_ = 0;
    std::vector<std::string> held_;
};

} // namespace torvane
