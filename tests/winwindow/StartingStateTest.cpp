// SPDX-License-Identifier: GPL-3.0-or-later
#include "serverwindow/WindowLayout.h"
#include "serverwindow/WindowTexts.h"
#include "support/TempDir.h"
#include "winwindow/WinFormTesting.h"

#include <commctrl.h>
#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// Upper case with a directory and an extension. The title test expects "Torvane-window", so only
// the file's stem is kept, with its case changed.
const std::string Program = "C:\\Programs\\TORVANE-WINDOW.EXE";

struct StartingState : ::testing::Test {
    // Default settings, with port 0 preselected.
    StartingState() : form(ServerSettings{}, 0, Program) { form.Show(); }
    WinMainForm form;
};

// Where a control sits in the window's client area.
RECT Placed(HWND control)
{
    RECT box{};
    GetWindowRect(control, &box);
    // GetWindowRect gives screen coordinates. Mapping the RECT's two corners as POINTs into the
    // parent turns them into client coordinates, which is how the layout boxes are given.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&box), 2);
    return box;
}

void ExpectAt(HWND control, const ControlBox& box)
{
    const RECT placed = Placed(control);
    EXPECT_EQ(placed.left, box.left);
    EXPECT_EQ(placed.top, box.top);
    // The boxes give width and height, so the rectangle's size is compared rather than its right
    // and bottom.
    EXPECT_EQ(placed.right - placed.left, box.width);
    EXPECT_EQ(placed.bottom - placed.top, box.height);
}

bool Contains(const RECT& outer, const RECT& inner)
{
    // All four sides are inclusive, so a control flush with the frame still counts as inside.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The lookup only finds a tool registered on the main window whose id is the control's handle.
// Text longer than 255 characters is cut, and an unknown tool leaves the string empty.
std::string TipOf(const WinMainForm& form, HWND control)
{
    char text[256] = {};
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = form.Form;
    tool.uId = UINT_PTR(control);
    tool.lpszText = text;
    SendMessageA(form.Tips, TTM_GETTEXTA, sizeof text, LPARAM(&tool));
    return text;
}

} // namespace

TEST_F(StartingState, CaptionPlaceFrameAndIcon)
{
    EXPECT_EQ(TextOf(form.Form), "Torvane V5.2");
    EXPECT_EQ(form.ApplicationTitle(), "Torvane-window") << "the program file's title until the first status";
    RECT frame{};
    GetWindowRect(form.Form, &frame);
    // The whole window rectangle, frame included, is what WindowFrame is compared with, not the
    // client area.
    EXPECT_EQ(frame.left, WindowFrame.left);
    EXPECT_EQ(frame.top, WindowFrame.top);
    EXPECT_EQ(frame.right - frame.left, WindowFrame.width);
    EXPECT_EQ(frame.bottom - frame.top, WindowFrame.height);
    const LONG_PTR style = GetWindowLongPtrA(form.Form, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the user cannot resize it";

    const HICON icon = HICON(GetClassLongPtrA(form.Form, GCLP_HICON));
    ASSERT_NE(icon, nullptr) << "the program's icon is among its resources";
    ICONINFO info{};
    // GetIconInfo hands back bitmaps that the caller owns, hence the two DeleteObject calls at the
    // end.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST_F(StartingState, ControlsSitWhereTheLayoutSaysInItsFont)
{
    const struct {
        HWND control;
        ControlBox box;
    } table[] = {
        {form.rgPort, PortGroupBox}, {form.CheckBox1, ProtectDeletingBox}, {form.ProgressBar1, ProgressBarBox},
        {form.Memo1, LogPaneBox},    {form.btnStart1, StartBox},           {form.btnQuit1, QuitBox},
    };
    for (const auto& row : table) {
        // Labels any failure with the control's text.
        SCOPED_TRACE(TextOf(row.control));
        EXPECT_EQ(GetParent(row.control), form.Form);
        ExpectAt(row.control, row.box);
        LOGFONTA font{};
        // WM_GETFONT gives null for a control left on the system font. GetObjectA then fails, and
        // the assertion stops that row.
        ASSERT_TRUE(GetObjectA(HFONT(SendMessageA(row.control, WM_GETFONT, 0, 0)), sizeof font, &font));
        EXPECT_STREQ(font.lfFaceName, "Verdana");
        // A negative height asks for a character height of 11, not a cell height.
        EXPECT_EQ(font.lfHeight, -11);
        EXPECT_EQ(font.lfWeight, FW_NORMAL);
        EXPECT_FALSE(font.lfItalic);
    }
}

// The port given with --port is preselected; each item's tip names its
// device, as the Qt window's do.
TEST(PortChoice, SixItemsInThreeColumnsThePreselectedOneCheckedEachTellingItsDevice)
{
    ServerSettings settings;
    settings.devices.Override("COM2=COM7");
    // Tips show the mapped device. A network spec is prefixed with "on the network: ", as the
    // third expected tip shows.
    settings.devices.Override("COM3=listen:25232,ip232");
    const std::vector<std::string> tips{"COM1", "COM7", "on the network: listen:25232,ip232", "COM4", "LPT1", "LPT2"};
    // Checking both 0 and 3 keeps a check that only ever holds for the first item from passing.
    for (const int preselected : {0, 3}) {
        SCOPED_TRACE(preselected);
        // The form is never shown: the state checked here is set when it is created.
        WinMainForm form(settings, preselected, Program);
        EXPECT_EQ(TextOf(form.rgPort), "Select Port");
        EXPECT_EQ(form.SelectedPort(), preselected);
        const RECT frame = Placed(form.rgPort);
        for (size_t i = 0; i < form.rgPortItems.size(); ++i) {
            SCOPED_TRACE(i);
            const HWND item = form.rgPortItems[i];
            EXPECT_EQ(TextOf(item), PortCaptions[i]);
            // Exactly the preselected item is checked. For preselected 3, item 3 is checked and
            // items 0, 1, 2, 4 and 5 are not.
            EXPECT_EQ(SendMessageA(item, BM_GETCHECK, 0, 0) == BST_CHECKED, int(i) == preselected);
            EXPECT_TRUE(IsWindowEnabled(item));
            EXPECT_EQ(TipOf(form, item), tips[i]);
            // Filled column by column: item i is in column i / 2, row i % 2.
            EXPECT_EQ(Placed(item).left, Placed(form.rgPortItems[i / 2 * 2]).left);
            EXPECT_EQ(Placed(item).top, Placed(form.rgPortItems[i % 2]).top);
            if (i % 2) {
                // The lower row must sit strictly below the upper, and each later column strictly
                // to the right, so overlapping items fail.
                EXPECT_GT(Placed(item).top, Placed(form.rgPortItems[i - 1]).top);
            }
            if (i >= 2) {
                EXPECT_GT(Placed(item).left, Placed(form.rgPortItems[i - 2]).left);
            }
            EXPECT_TRUE(Contains(frame, Placed(item))) << "out of the port choice's frame";
        }
    }
}

TEST_F(StartingState, ButtonsCheckBoxAndProgressBar)
{
    EXPECT_EQ(TextOf(form.btnStart1), "Start");
    EXPECT_TRUE(IsWindowEnabled(form.btnStart1));
    EXPECT_EQ(TextOf(form.btnQuit1), "Quit");
    EXPECT_TRUE(IsWindowEnabled(form.btnQuit1));
    EXPECT_EQ(TextOf(form.CheckBox1), "Protect deleting");
    // Protect deleting starts checked, and the form's accessor agrees with the box.
    EXPECT_EQ(SendMessageA(form.CheckBox1, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(form.ProtectDeleting());
    PBRANGE range{};
    // The range is read into the PBRANGE, which is filled with both limits.
    SendMessageA(form.ProgressBar1, PBM_GETRANGE, FALSE, LPARAM(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 100);
    EXPECT_EQ(SendMessageA(form.ProgressBar1, PBM_GETPOS, 0, 0), 0);
    // The bar stays disabled and at 0 until a load moves it.
    EXPECT_FALSE(IsWindowEnabled(form.ProgressBar1));
}

TEST_F(StartingState, FocusStartsInTheLogAndTabFollowsTheQtWindowsOrder)
{
    EXPECT_EQ(GetFocus(), form.Memo1);
    const std::vector<HWND> order{form.Memo1, form.btnQuit1, form.btnStart1, form.rgPortItems[0], form.CheckBox1};
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(GetNextDlgTabItem(form.Form, order[i], FALSE), order[(i + 1) % order.size()]) << TextOf(order[i]);
}

// The banner names the served folder, shortened in its middle where it
// would not fit the pane.
TEST(Banner, NamesTheServedFolderWholeOrShortenedToOneLine)
{
    TempDir served;
    // Three 60-character components make the path far too long for one line of the pane.
    const std::filesystem::path deep =
        served.path() / std::string(60, 'a') / std::string(60, 'b') / std::string(60, 'c') / "games-folder";
    std::filesystem::create_directories(deep);
    // The short folder must be shown whole. The deep one must be shortened.
    for (const std::filesystem::path& folder : {served.path(), deep}) {
        ServerSettings settings;
        settings.servedFolder = folder.string();
        WinMainForm form(settings, 0, Program);
        const std::vector<std::string> lines = PaneLines(form);
        ASSERT_EQ(lines.size(), size_t(BannerLineCount));
        const std::vector<std::string> head = BannerHead();
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), head);
        EXPECT_EQ(lines[5], "");
        // EM_GETLINECOUNT counts display lines, wrapped ones included, so matching the banner's
        // count shows that nothing wrapped.
        EXPECT_EQ(SendMessageA(form.Memo1, EM_GETLINECOUNT, 0, 0), BannerLineCount) << "a banner line wraps";
        if (folder == served.path()) {
            EXPECT_EQ(lines[4], "Serving C: " + folder.string());
            continue;
        }
        // The shortened form keeps the drive and the last component, with an ellipsis between
        // them.
        EXPECT_TRUE(lines[4].starts_with("Serving C: " + folder.root_name().string())) << lines[4];
        EXPECT_TRUE(lines[4].ends_with("\\games-folder")) << lines[4];
        EXPECT_NE(lines[4].find("..."), std::string::npos) << "an ellipsis where the middle went: " << lines[4];
    }
}
