// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/TerminalText.h"
#include "console/ConsoleOperator.h"
#include "support/MemoryOutput.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

TEST(TerminalText, ControlCharactersAreShownEscaped)
{
    const struct {
        std::string text;
        std::string shown;
    } table[] = {
        {"Getting file: games\\pac*.prg", "Getting file: games\\pac*.prg"},
        {"a\n terminated!", "a\\x0a terminated!"},
        {"\x1b]0;title\x07\x1b[31m", "\\x1b]0;title\\x07\\x1b[31m"},
        {std::string("\0\t\r\x1f\x7f", 5), "\\x00\\x09\\x0d\\x1f\\x7f"},
        // C1 controls in UTF-8 (CSI is U+009B); other characters stay.
        {"\xc2\x9b"
         "2J \xc2\x85 \xc2\xa0 \xc3\xa9 \xc4\x80",
         "\\xc2\\x9b2J \\xc2\\x85 \xc2\xa0 \xc3\xa9 \xc4\x80"},
        {"\xc2", "\xc2"},
    };
    // Backslashes stay as they are; only control bytes become \xNN. For C1 controls each of the
    // two UTF-8 bytes is escaped, while U+00A0, just past that range, stays. A lone lead byte at
    // the end of the text is kept as it is.
    for (const auto& row : table)
        EXPECT_EQ(TerminalText(row.text), row.shown) << row.text;
}

// The name of a verbose transfer summary too: it came over the cable.
TEST(TerminalText, HeadlessLogStatusAndSummaryLinesAreEscaped)
{
    MemoryOutput output;
    LineBacklog lines(output, "\n");
    const std::atomic<bool> stop{false};
    // The escaping covers each kind of line the operator writes: the log line, the status and the
    // name in the transfer summary.
    ConsoleOperator op(lines, 0, true, true, stop);
    op.LogLine("Sending file:x\ny");
    op.ShowStatus("T\x1b");
    op.TransferOpened(TransferObserver::Direction::Load, "\x1b]0;owned\x07");
    op.TransferFinished(10);
    // The comparison stops before the summary's time and rate, which depend on how long the call
    // took.
    const std::string shown = output.Read();
    EXPECT_EQ(shown.substr(0, shown.find(": 10 bytes in ")),
              "Sending file:x\\x0ay\n[status] T\\x1b\nSent \\x1b]0;owned\\x07");
}
