// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RepeatCollapsingLog.h"
#include "support/RecordingOperator.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

using Lines = std::vector<std::string>;

const std::string W = "Waiting for command from C64...";
const std::string A = "Action";
const std::string H = "Header CRC error!!";

Lines Times(int count, const Lines& lines)
{
    Lines all;
    for (int i = 0; i < count; ++i)
        all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

Lines Joined(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

// What reaches the log as the lines come, and what follows once serving
// has ended.
TEST(RepeatCollapsingLog, RunsOfALineOrAPairAreCountedFromTheFourthOn)
{
    const struct {
        const char* what;
        Lines received;
        Lines logged;
        Lines atEnd;
    } cases[] = {
        {"no repeats", {"a", "b", "a", "c"}, {"a", "b", "a", "c"}, {}},
        {"three alike", {"a", "a", "a", "b"}, {"a", "a", "a", "b"}, {}},
        {"a line", Joined({Times(6, {"a"}), {"b"}}), {"a", "a", "a", "last line repeated 3 times", "b"}, {}},
        {"a line once more", Joined({Times(4, {"a"}), {"b"}}), {"a", "a", "a", "last line repeated 1 time", "b"}, {}},
        {"a pair",
         Joined({Times(5, {W, A}), {"x"}}),
         Joined({Times(3, {W, A}), {"last 2 lines repeated 2 times", "x"}}),
         {}},
        {"a pair ended halfway",
         Joined({Times(4, {W, A}), {W, "x"}}),
         Joined({Times(3, {W, A}), {"last 2 lines repeated 1 time", W, "x"}}),
         {}},
        // The payload of a bad request echoed byte by byte, then the wait.
        {"a pair twice", Joined({{H}, Times(2, {W, A}), {W}}), Joined({{H}, Times(2, {W, A}), {W}}), {}},
        {"a run at the end", Times(5, {"a"}), Times(3, {"a"}), {"last line repeated 2 times"}},
        {"a pair at the end, halfway",
         Joined({Times(4, {W, A}), {W}}),
         Times(3, {W, A}),
         {"last 2 lines repeated 1 time", W}},
        // Garbage bytes: each logs the wait and "Action"; a 0x10 among them
        // opens a request whose header is garbage too.
        {"garbage",
         Joined({Times(5, {W, A}), {H}, Times(5, {W, A}), {W}}),
         Joined({Times(3, {W, A}), {"last 2 lines repeated 2 times", H}, Times(3, {W, A})}),
         {"last 2 lines repeated 2 times", W}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingOperator shown;
        RepeatCollapsingLog log(shown, nullptr);
        for (const auto& line : c.received)
            log.LogLine(line);
        EXPECT_EQ(shown.log, c.logged);
        log.Flush();
        EXPECT_EQ(shown.log, Joined({c.logged, c.atEnd}));
    }
}

// A Start pressed again logs its lines and status as the first did.
TEST(RepeatCollapsingLog, ANewSessionComparesAfresh)
{
    RecordingOperator shown;
    RepeatCollapsingLog log(shown, nullptr);
    for (const int lines : {3, 1}) {
        log.ShowStatus("T");
        for (int i = 0; i < lines; ++i)
            log.LogLine("x");
        log.Flush();
    }
    EXPECT_EQ(shown.log, Times(4, {"x"}));
    EXPECT_EQ(shown.statuses, Times(2, {"T"}));
}

// The server sets the status at every wait. A change of it ends the run
// before it: the summary stays beside the lines it counts where a front
// end shows statuses among them (headless --verbose).
TEST(RepeatCollapsingLog, AStatusIsPassedOnWhenItChangesAndEndsTheRunFirst)
{
    struct InOrder final : OperatorLog {
        void LogLine(const std::string& text) override { shown.push_back(text); }
        void ShowStatus(const std::string& text) override { shown.push_back("[status] " + text); }
        Lines shown;
    } shown;
    RepeatCollapsingLog log(shown, nullptr);
    for (int i = 0; i < 4; ++i) {
        log.ShowStatus("T Waiting...");
        log.LogLine(W);
        log.LogLine(A);
    }
    log.ShowStatus("T Sending file...");
    log.LogLine("Sending file:x");
    log.ShowStatus("T Waiting...");
    log.LogLine(W);
    EXPECT_EQ(shown.shown, Joined({{"[status] T Waiting..."},
                                   Times(3, {W, A}),
                                   {"last 2 lines repeated 1 time", "[status] T Sending file...", "Sending file:x",
                                    "[status] T Waiting...", W}}));
}

// A reason goes with its line: shown with a line logged, counted away with
// a line counted.
TEST(RepeatCollapsingLog, AReasonGoesWithItsLine)
{
    RecordingOperator shown;
    RepeatCollapsingLog log(shown, &shown);
    for (int i = 0; i < 4; ++i) {
        log.LogLine("Sending file:x");
        log.ExplainLastLine("x not sent");
    }
    EXPECT_EQ(shown.reasons, Times(3, {"Sending file:x\n  x not sent"}));
}
