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

} // namespace

// What reaches the log as the lines come, and once serving has ended.
TEST(RepeatCollapsingLog, RunsOfALineOrAPairAreSummedUpWhenTheyEnd)
{
    const struct {
        const char* what;
        Lines received;
        Lines logged;
        Lines atEnd;
    } cases[] = {
        {"no repeats", {"a", "b", "a", "c"}, {"a", "b", "a", "c"}, {}},
        {"a line", {"a", "a", "a", "a", "b"}, {"a", "last line repeated 3 times", "b"}, {}},
        {"a line once", {"a", "a", "b"}, {"a", "last line repeated 1 time", "b"}, {}},
        {"a pair", {W, A, W, A, W, A, "x"}, {W, A, "last 2 lines repeated 2 times", "x"}, {}},
        {"a pair ended halfway", {W, A, W, A, W, "x"}, {W, A, "last 2 lines repeated 1 time", W, "x"}, {}},
        {"a line two back without a repeat", {"a", "b", "a"}, {"a", "b"}, {"a"}},
        {"a run at the end", {"a", "a", "a"}, {"a"}, {"last line repeated 2 times"}},
        {"a pair at the end, halfway", {W, A, W, A, W}, {W, A}, {"last 2 lines repeated 1 time", W}},
        // Garbage bytes: each logs the wait and "Action"; a 0x10 among them
        // opens a request whose header is garbage too.
        {"garbage",
         {W, A, W, A, W, A, H, W, A, W, A, W, A, W},
         {W, A, "last 2 lines repeated 2 times", H, W, A},
         {"last 2 lines repeated 2 times", W}},
        // A pair of equal lines is a line repeated.
        {"a line within pairs", {"a", "a", "a", "a"}, {"a"}, {"last line repeated 3 times"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingOperator shown;
        RepeatCollapsingLog log(shown);
        for (const auto& line : c.received)
            log.LogLine(line);
        EXPECT_EQ(shown.log, c.logged);
        log.Flush();
        Lines whole = c.logged;
        whole.insert(whole.end(), c.atEnd.begin(), c.atEnd.end());
        EXPECT_EQ(shown.log, whole);
    }
}

// A Start pressed again after the port failed logs its lines and status
// again.
TEST(RepeatCollapsingLog, ANewSessionComparesAfresh)
{
    RecordingOperator shown;
    RepeatCollapsingLog log(shown);
    for (int session = 0; session < 2; ++session) {
        log.ShowStatus("T");
        log.LogLine("Can't initialize port COM2");
        log.Flush();
    }
    EXPECT_EQ(shown.log, Lines(2, "Can't initialize port COM2"));
    EXPECT_EQ(shown.statuses, Lines(2, "T"));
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
    RepeatCollapsingLog log(shown);
    for (int i = 0; i < 3; ++i) {
        log.ShowStatus("T Waiting...");
        log.LogLine(W);
        log.LogLine(A);
    }
    log.ShowStatus("T Sending file...");
    log.LogLine("Sending file:x");
    log.ShowStatus("T Waiting...");
    log.LogLine(W);
    EXPECT_EQ(shown.shown, Lines({"[status] T Waiting...", W, A, "last 2 lines repeated 2 times",
                                  "[status] T Sending file...", "Sending file:x", "[status] T Waiting...", W}));
}
