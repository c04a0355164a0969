// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ApplicationTitle.h"
#include "window/FormTesting.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

struct LogAndStatus : ::testing::Test {
    LogAndStatus() : form(ServerSettings{}, 0) { form.show(); }
    TMainForm form;
};

} // namespace

// Logged text goes into the pane exactly as given, including an empty line and a leading space,
// and LoggedLines returns only the lines after the banner.
TEST_F(LogAndStatus, LinesFollowTheBannerUnchanged)
{
    form.LogLine("Initialising port COM1");
    form.LogLine("");
    form.LogLine(" terminated!");
    EXPECT_EQ(LoggedLines(form), QStringList({"Initialising port COM1", "", " terminated!"}));
    // PaneLines also returns the banner, so index BannerLineCount - 1 is the banner's last line,
    // which must stay empty to separate it from the log.
    EXPECT_EQ(PaneLines(form)[BannerLineCount - 1], "") << "one empty line between banner and log";
}

TEST_F(LogAndStatus, NameWithLineBreaksStaysOneLine)
{
    // Each of these would otherwise end a paragraph or a line in the pane.
    form.LogLine("Getting file: a\nb\rc\xE2\x80\xA8"
                 "d\xE2\x80\xA9"
                 "e\xEF\xB7\x90"
                 "f\xEF\xB7\x91g");
    // The ESC and BEL bytes here are passed through unchanged, which shows that only line and
    // paragraph breaks are replaced.
    form.LogLine("Sending file:\x1B]0;title\x07");
    const QStringList logged = LoggedLines(form);
    ASSERT_EQ(logged.size(), 2) << logged.join("|").toStdString();
    // Newline and carriage return become their visible control pictures, and each of the four
    // multi-byte sequences becomes U+FFFD, so seven letters stay on one line.
    EXPECT_EQ(logged[0], QString::fromUtf8("Getting file: a\u240Ab\u240Dc\uFFFDd\uFFFDe\uFFFDf\uFFFDg"));
    EXPECT_EQ(logged[1], QString::fromUtf8("Sending file:\x1B]0;title\x07")) << "other controls are left to the font";
    // lastBlock() is the newest line, so previous() is the "Getting file" line; a layout line
    // count of 1 shows that no break survived in it.
    const QTextBlock last = form.Memo1->document()->lastBlock().previous();
    ASSERT_NE(last.layout(), nullptr);
    EXPECT_EQ(last.layout()->lineCount(), 1);
}

TEST_F(LogAndStatus, LongLineWrapsAtThePaneWidth)
{
    // 80 x's plus the trailing words are wider than the pane, and horizontal scrolling is off, so
    // the layout must wrap into more than one line.
    form.LogLine("Getting file: " + std::string(80, 'x') + " and more words after it");
    const QTextBlock last = form.Memo1->document()->lastBlock();
    ASSERT_NE(last.layout(), nullptr);
    EXPECT_GT(last.layout()->lineCount(), 1);
}

TEST_F(LogAndStatus, PaneKeepsEveryLineAndShowsTheNewest)
{
    // 300 lines overflow the pane; the scroll bars are hidden but keep a range, so scrolling still
    // works.
    for (int i = 0; i < 300; ++i)
        form.LogLine("Action " + std::to_string(i));
    // Even when the user has scrolled back (the wheel works without bars).
    form.Memo1->verticalScrollBar()->setValue(0);
    // Logging after a scroll back to the top must move the view to the bottom again.
    form.LogLine("Action 300");
    const QStringList logged = LoggedLines(form);
    // 301 lines means that no line was dropped, even though the pane overflowed.
    ASSERT_EQ(logged.size(), 301);
    EXPECT_EQ(logged.back(), "Action 300");
    // The first pane line must still be the banner's title line, which shows that old text is
    // never trimmed.
    EXPECT_TRUE(PaneLines(form).front().startsWith(ToQString(ProductTitle))) << "the banner is gone";
    const QScrollBar* scroll = form.Memo1->verticalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    // The cursor rectangle at the start of the newest block must lie inside the viewport, which
    // shows that this line is actually visible.
    const QRect newest = form.Memo1->cursorRect(QTextCursor(form.Memo1->document()->lastBlock()));
    EXPECT_TRUE(form.Memo1->viewport()->rect().contains(newest)) << "the newest line is out of view";
}

TEST_F(LogAndStatus, StatusSetsCaptionAndApplicationTitle)
{
    const std::string status = StatusText("Sending directory...");
    form.ShowStatus(status);
    EXPECT_EQ(form.windowTitle(), ToQString(status));
    EXPECT_EQ(ApplicationTitle(), ToQString(status));
    // ShowStatus changes only the captions and adds nothing to the log.
    EXPECT_EQ(LoggedLines(form), QStringList()) << "a status is not logged";
}

TEST(DefaultApplicationTitle, IsTheProgramFileNameWithoutExtensionInLowerCaseAfterItsFirstLetter)
{
    const struct {
        const char* file;
        const char* title;
    } table[] = {
        {"/usr/bin/torvane", "torvane"}, {"/opt/TORVANE.EXE", "Torvane"},        {"C64Drive.bin", "C64drive"},
        {"tOrVaNe", "torvane"},          {"./build/my.Server.exe", "my.server"},
    };
    // The rows show the rules: the directory and only the last extension are dropped, the first
    // character is kept as it is, and the rest is lowercased, so "my.Server.exe" gives "my.server"
    // and "C64Drive.bin" gives "C64drive".
    for (const auto& row : table)
        EXPECT_EQ(DefaultApplicationTitle(row.file), row.title) << row.file;
}

TEST_F(LogAndStatus, ProgressPastTheEndShowsAFullBar)
{
    // A large file's last blocks count past 100 per cent.
    for (const auto& [position, shown] : {std::pair{26, 26}, {77, 77}, {102, 100}, {255, 100}}) {
        // Positions above 100 are clamped (102 and 255 both show 100), while 26 and 77 are shown
        // as given.
        form.SetProgressPosition(position);
        EXPECT_EQ(form.ProgressBar1->value(), shown) << position;
    }
}

// Why an outcome came out as it did is the tooltip of the line that shows
// it; other lines have none.
TEST_F(LogAndStatus, AReasonIsTheTooltipOfTheLineItExplains)
{
    form.LogLine("Sending file:nosuch.prg");
    // The reason attaches to the line logged just before it, here the "Sending file" line.
    form.ExplainLastLine("nosuch.prg not sent: No such file or directory");
    form.LogLine("Waiting for command from C64...");
    const QTextBlock waiting = form.Memo1->document()->lastBlock();
    const QTextBlock sending = waiting.previous();
    // The point is the centre of the cursor rectangle at the block's start, in the viewport
    // coordinates that ReasonAt is given.
    const auto pointAt = [this](const QTextBlock& block) {
        QTextCursor cursor(block);
        return form.Memo1->cursorRect(cursor).center();
    };
    EXPECT_EQ(form.ReasonAt(pointAt(sending)), "nosuch.prg not sent: No such file or directory");
    // A line with no reason yields an empty string.
    EXPECT_EQ(form.ReasonAt(pointAt(waiting)), "");
}
