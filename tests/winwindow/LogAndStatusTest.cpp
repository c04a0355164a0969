// SPDX-License-Identifier: GPL-3.0-or-later
#include "winwindow/WinFormTesting.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;
using namespace std::string_literals;

namespace {

struct LogAndStatus : ::testing::Test {
    LogAndStatus() : form(ServerSettings{}, 0, "torvane-window.exe") { form.Show(); }
    WinMainForm form;
};

} // namespace

// One log line stays one line whatever a name from the cable holds: the
// edit control's line breaks, and a zero that would end its text, show as
// "\xNN".
TEST_F(LogAndStatus, LinesFollowTheBannerEachOnALineOfItsOwn)
{
    form.LogLine("Initialising port COM1");
    form.LogLine("");
    form.LogLine("Getting file: a\r\nb\0c\x1B"s);
    form.LogLine(" terminated!");
    EXPECT_EQ(LoggedLines(form), std::vector<std::string>({"Initialising port COM1", "",
                                                           "Getting file: a\\x0D\\x0Ab\\x00c\\x1B", " terminated!"}));
    EXPECT_EQ(PaneLines(form)[BannerLineCount - 1], "") << "one empty line between banner and log";
}

// More than the 32,000 characters an edit control takes unless told, and
// the newest line in view.
TEST_F(LogAndStatus, PaneKeepsEveryLineAndShowsTheNewest)
{
    for (int i = 0; i < 1000; ++i)
        form.LogLine("Sending file:some-long-file-name-" + std::to_string(i) + ".prg");
    const std::vector<std::string> logged = LoggedLines(form);
    ASSERT_EQ(logged.size(), 1000u);
    EXPECT_EQ(logged.back(), "Sending file:some-long-file-name-999.prg");
    RECT shown{};
    SendMessageA(form.Memo1, EM_GETRECT, 0, LPARAM(&shown));
    const LRESULT newest = SendMessageA(form.Memo1, EM_POSFROMCHAR, WPARAM(GetWindowTextLengthA(form.Memo1) - 1), 0);
    const int top = short(HIWORD(newest));
    EXPECT_GE(top, shown.top) << "the newest line is out of view";
    EXPECT_LT(top, shown.bottom) << "the newest line is out of view";
}

TEST_F(LogAndStatus, StatusSetsCaptionAndApplicationTitle)
{
    form.ShowStatus("Torvane V5.2 Sending directory...");
    EXPECT_EQ(TextOf(form.Form), "Torvane V5.2 Sending directory...");
    EXPECT_EQ(form.ApplicationTitle(), "Torvane V5.2 Sending directory...");
    EXPECT_TRUE(LoggedLines(form).empty()) << "a status is not logged";
}

TEST_F(LogAndStatus, ProgressPastTheEndShowsAFullBar)
{
    // A large file's last blocks count past 100 per cent.
    for (const auto& [position, shown] : {std::pair{26, 26}, {77, 77}, {102, 100}, {255, 100}}) {
        form.SetProgressPosition(position);
        EXPECT_EQ(SendMessageA(form.ProgressBar1, PBM_GETPOS, 0, 0), shown) << position;
    }
}

// Why an outcome came out as it did is the tip of the line that shows it;
// other lines have none.
TEST_F(LogAndStatus, AReasonIsTheTipOfTheLineItExplains)
{
    form.LogLine("Sending file:nosuch.prg");
    form.ExplainLastLine("nosuch.prg not sent: No such file or directory");
    form.LogLine("Waiting for command from C64...");
    const auto lineStart = [this](int fromEnd) {
        const int line = int(SendMessageA(form.Memo1, EM_GETLINECOUNT, 0, 0)) - fromEnd;
        const LRESULT first = SendMessageA(form.Memo1, EM_LINEINDEX, WPARAM(line), 0);
        const LRESULT at = SendMessageA(form.Memo1, EM_POSFROMCHAR, WPARAM(first), 0);
        return POINT{short(LOWORD(at)) + 2, short(HIWORD(at)) + 2};
    };
    EXPECT_EQ(form.ReasonAt(lineStart(2)), "nosuch.prg not sent: No such file or directory");
    EXPECT_EQ(form.ReasonAt(lineStart(1)), "");
}
