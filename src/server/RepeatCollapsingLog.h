// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ServerOperator.h"

#include <deque>
#include <string>
#include <vector>

namespace torvane {

// Stands between the server and its log and collapses runs of repeats, so
// that a stream of garbage bytes (each one logs the wait and "Action")
// cannot fill a disk: once a line, or a pair of lines, has come three times
// running, its further repeats are counted instead of logged, and when the
// run ends "last line repeated N times" ("last 2 lines repeated N times")
// says how often it came again, as syslog says it. A line that differs is
// never held back; a repeat is logged once its run ends. The status is
// passed on when it changes (the server sets it at every wait), and a
// change ends the run first, so that the summary is read with the lines it
// counts. A line's reason goes with it: passed on with a line logged,
// counted with a line counted.
class RepeatCollapsingLog final : public OperatorLog, public OutcomeReasons {
public:
    // `reasons` may be null: the front end shows none.
    RepeatCollapsingLog(OperatorLog& log, OutcomeReasons* reasons) : log_(log), reasons_(reasons) {}

    void LogLine(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    void ExplainLastLine(const std::string& reason) override;
    // Ends the run under way (serving has ended): its summary and the
    // lines held back are logged, and what comes next is compared afresh.
    void Flush();

private:
    // Two or three alike in a row are the ordinary course of a session (two
    // pings, a packet asked for again) and read as they are; a run beyond
    // that is counted.
    static constexpr size_t LoggedRuns = 3;
    // Garbage on the cable repeats a line or a pair; a longer cycle would
    // leave a reader to work out which lines a summary counts.
    static constexpr size_t LongestCycle = 2;

    // The shortest cycle whose repeats `text` begins to count: the recent
    // lines end with LoggedRuns runs of it, and `text` is its first line.
    // 0 for none.
    size_t CycleRepeatedBy(const std::string& text) const;
    void EndRun();
    void Remember(const std::string& text);

    OperatorLog& log_;
    OutcomeReasons* reasons_;
    // The status last passed on.
    std::string status_;
    // The last lines received, logged or not, as many as it takes to see
    // LoggedRuns runs of the longest cycle; the newest at the back.
    std::deque<std::string> recent_;
    // The run under way: the length of its cycle (0 when none), the whole
    // cycles counted, and the lines of the cycle begun but not complete.
    size_t cycle_ = 0;
    size_t repeats_ = 0;
    std::vector<std::string> held_;
};

} // namespace torvane
