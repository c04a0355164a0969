// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ServerWatcher.h"
#include "window/FormTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace torvane;
using namespace torvane::test;

namespace {

// What the web page's watcher would be told beside the window.
struct RecordingWatcher final : ServerWatcher {
    void LogLine(const std::string& text) override { log.push_back(text); }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void SetProgressPosition(int) override {}
    void SetProgressEnabled(bool) override {}
    void TransferOpened(Direction, const std::string&) override {}
    void TransferFinished(uint64_t) override {}
    void ExplainLastLine(const std::string&) override {}
    void ProtectDeletingSet(bool on) override { protect.push_back(on); }

    std::vector<std::string> log;
    std::vector<std::string> statuses;
    std::vector<bool> protect;
};

} // namespace

// The window hands the page's watcher every line it logs, and its Protect
// deleting box as the user switches it.
TEST(WindowWithWebPage, TheWatcherSeesTheLogAndFollowsProtectDeleting)
{
    ServerSettings settings;
    settings.devices.Override("COM1=/nonexistent/ttyUSB0");
    RecordingWatcher watcher;
    TMainForm form(settings, 0, &watcher);
    form.show();
    EXPECT_EQ(watcher.protect, std::vector<bool>{true});

    form.btnStart1->click();
    QStringList seen;
    for (const std::string& line : watcher.log)
        seen << ToQString(line);
    EXPECT_EQ(seen, LoggedLines(form));
    EXPECT_EQ(seen.first(), "Initialising port COM1");

    form.CheckBox1->click();
    form.CheckBox1->click();
    EXPECT_EQ(watcher.protect, (std::vector<bool>{true, false, true}));
}
