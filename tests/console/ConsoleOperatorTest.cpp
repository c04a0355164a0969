#include "console/ConsoleOperator.h"
#include "support/MemoryOutput.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// A verbose console whose reader takes `capacity` bytes between reads.
struct VerboseConsole {
    explicit VerboseConsole(size_t capacity = SIZE_MAX) : output(capacity) {}

    MemoryOutput output;
    LineBacklog lines{output, "\n"};
    std::atomic<bool> stop{false};
    ConsoleOperator op{lines, 0, true, true, stop};
};

} // namespace

// The server sets the status at every wait: garbage bytes on the cable
// would print it once per byte.
TEST(ConsoleOperator, AStatusIsShownWhenItChanges)
{
    VerboseConsole console;
    std::string shown;
    for (const char* status : {"T Waiting...", "T Waiting...", "T Sending file...", "T Waiting..."}) {
        console.op.ShowStatus(status);
        shown += console.output.Read();
    }
    EXPECT_EQ(shown, "[status] T Waiting...\n[status] T Sending file...\n[status] T Waiting...\n");
}

TEST(ConsoleOperator, LinesThatWaitGoOutAtTheNextMessageTurn)
{
    VerboseConsole console(16);
    console.op.LogLine("Waiting for command from C64...");
    EXPECT_EQ(console.output.Read(), "Waiting for comm");
    EXPECT_FALSE(console.op.ProcessMessages());
    EXPECT_EQ(console.output.Read(), "and from C64...\n");
}
