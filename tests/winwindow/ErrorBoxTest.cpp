// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ByteLiterals.h"
#include "support/TempDir.h"
#include "winwindow/WinFormTesting.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// A device that opens but is not a serial port fails in the port's set-up,
// before any control is disabled: the box shows the system error under the
// application title of the moment, modal, and the window is idle again.
TEST(ErrorBox, SerialSetUpErrorShowsTheSystemErrorAndLeavesTheWindowIdle)
{
    TempDir folder;
    const std::string notAPort = folder.Write("not-a-port", AsBytes("x")).string();
    ServerSettings settings;
    settings.devices.Override("COM1=" + notAPort);
    WinMainForm form(settings, 0, "C:\\Torvane\\torvane-window.exe");
    form.Show();

    std::optional<std::string> caption, text;
    bool modal = false;
    ClickLater(form.btnStart1);
    WhenMessageBox(form, [&](HWND box) {
        caption = TextOf(box);
        text = BoxText(box);
        modal = !IsWindowEnabled(form.Form);
        PressOk(box);
        // Once the box is gone the click handler returns to an idle window.
        WhenReady([&form] { return IsWindowEnabled(form.Form); },
                  [&form] {
                      EXPECT_TRUE(IsWindowEnabled(form.btnStart1));
                      EXPECT_TRUE(IsWindowEnabled(form.rgPortItems[0]));
                      EXPECT_TRUE(IsWindowVisible(form.Form));
                      Click(form.btnQuit1);
                  });
    });
    const std::vector<std::string> logged = RunUntilProgramEnds(form);

    EXPECT_EQ(caption, "torvane-window");
    // Wine's words; Windows says "The handle is invalid".
    EXPECT_EQ(text, "Win32 Error.  Code: 6.\n" + notAPort + " is not a serial port: Invalid handle.");
    EXPECT_TRUE(modal);
    EXPECT_EQ(logged, std::vector<std::string>({"Initialising port COM1"}));
    EXPECT_EQ(form.Form, nullptr);
}
