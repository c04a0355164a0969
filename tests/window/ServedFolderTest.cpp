// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempDir.h"
#include "window/FormTesting.h"
#include "window/TMainForm.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// The window serves the folder it was started in as drive C: the banner's
// fifth line names it, whole where it fits the pane.
TEST(ServedFolder, BannerNamesIt)
{
    TempDir served;
    // For this scope the current directory is the temporary folder, which default settings then
    // serve.
    CurrentDir inServed(served.path());
    TMainForm form(ServerSettings{}, 0);
    form.show();

    const QStringList lines = PaneLines(form);
    // Nothing has been logged yet, so the pane holds only the banner.
    ASSERT_EQ(lines.size(), BannerLineCount);
    EXPECT_EQ(lines[4], "Serving C: " + QString::fromStdString(served.path().string()));
}

TEST(ServedFolder, LongFolderIsShortenedInItsMiddleToOneLine)
{
    TempDir served;
    // Three 60-character components make the path wider than the pane.
    const std::filesystem::path deep =
        served.path() / std::string(60, 'a') / std::string(60, 'b') / std::string(60, 'c') / "games-folder";
    std::filesystem::create_directories(deep);
    CurrentDir inDeep(deep);
    TMainForm form(ServerSettings{}, 0);
    form.show();

    const QString line = PaneLines(form)[4];
    // The start and the end of the path are kept; the prefix check assumes that TempDir creates
    // folders under /tmp.
    EXPECT_TRUE(line.startsWith("Serving C: /tmp/")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("/games-folder")) << line.toStdString();
    EXPECT_TRUE(line.contains(QChar(0x2026))) << "an ellipsis where the middle went: " << line.toStdString();
    EXPECT_LT(form.Memo1->fontMetrics().horizontalAdvance(line), form.Memo1->viewport()->width());
    // The shortened line takes no extra wrapped line, so the banner keeps its size.
    EXPECT_EQ(PaneLines(form).size(), BannerLineCount);
}

TEST(ServedFolder, PortButtonsTellTheirDevices)
{
    ServerSettings settings;
    // Only COM2 and COM3 are overridden; the other four items keep the devices listed below.
    settings.devices.Override("COM2=/dev/ttyUSB7");
    settings.devices.Override("COM3=listen:25232,ip232");
    TMainForm form(settings, 0);

    // A network device's tooltip is prefixed with "on the network: ", while device paths are shown
    // bare.
    const QStringList devices{"/dev/ttyS0", "/dev/ttyUSB7",  "on the network: listen:25232,ip232",
                              "/dev/ttyS3", "/dev/parport0", "/dev/parport1"};
    ASSERT_EQ(form.rgPort->ItemCount(), devices.size());
    for (int i = 0; i < devices.size(); ++i)
        EXPECT_EQ(form.rgPort->Item(i)->toolTip(), devices[i]) << form.rgPort->Item(i)->text().toStdString();
}
