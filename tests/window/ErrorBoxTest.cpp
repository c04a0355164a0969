// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/TempDir.h"
#include "window/ApplicationTitle.h"
#include "window/FormTesting.h"

#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

using namespace torvane;
using namespace torvane::test;

namespace {

struct ShownBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool modal = false;
};

ShownBox Capture(const QMessageBox& box)
{
    return {box.windowTitle(), box.text(), box.icon(), box.standardButtons(), box.isModal()};
}

} // namespace

// A device that opens but is not a serial line fails in the port's set-up,
// before any control is disabled: the box shows the system error under the
// application title of the moment, and the window is idle again.
TEST(ErrorBox, SerialSetUpErrorShowsTheSystemErrorAndLeavesTheWindowIdle)
{
    ServerSettings settings;
    settings.devices.Override("COM1=/dev/null");
    TMainForm form(settings, 0);
    SetApplicationTitle(DefaultApplicationTitle(QGuiApplication::applicationFilePath()));
    form.show();

    std::optional<ShownBox> shown;
    QTimer::singleShot(0, form.btnStart1, &QPushButton::click);
    WhenMessageBox(form, [&](QMessageBox& box) {
        shown = Capture(box);
        box.button(QMessageBox::Ok)->click();
        // Once the box is gone the click handler returns to an idle window.
        QTimer::singleShot(0, &form, [&form] {
            EXPECT_TRUE(form.btnStart1->isEnabled());
            EXPECT_TRUE(form.rgPort->isEnabled());
            EXPECT_TRUE(form.isVisible());
            form.btnQuit1->click();
        });
    });
    RunUntilProgramEnds(form);

    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, "torvane-window-tests");
    EXPECT_EQ(shown->text, "System Error.  Code: 25.\n/dev/null is not a serial port: Inappropriate ioctl for device.");
    EXPECT_EQ(shown->icon, QMessageBox::Critical);
    EXPECT_EQ(shown->buttons, QMessageBox::Ok);
    EXPECT_TRUE(shown->modal);
    EXPECT_EQ(LoggedLines(form), QStringList({"Initialising port COM1"}));
    EXPECT_FALSE(form.isVisible());
}

namespace {

// A served folder whose "full.prg" is the device that is always full.
struct FullDiskFolder {
    FullDiskFolder() : link(folder.path() / "full.prg") { std::filesystem::create_symlink("/dev/full", link); }
    // Before the folder goes, so that its clean-up never reaches the device.
    ~FullDiskFolder() { std::filesystem::remove(link); }

    TempDir folder;
    std::filesystem::path link;
};

// The C64's side of a save of "FULL.PRG" with one block of data; the
// server's answer to the block.
uint8_t SaveOneBlock(BytePort& cable)
{
    MonotonicTickSource ticks;
    Peer peer(cable, ticks);
    if (!peer.OpenTransaction(5000))
        return 0;
    const std::vector<uint8_t> name{'F', 'U', 'L', 'L', '.', 'P', 'R', 'G'};
    peer.SendPacket(ptSave, name);
    PeerPacket reply;
    if (peer.ReceivePacket(reply) != PeerReceive::Ok || reply.type != ptOk)
        return 0;
    const std::vector<uint8_t> block(100, 0x55);
    peer.SendPacket(ptData, block);
    if (peer.ReceivePacket(reply, 5000) != PeerReceive::Ok)
        return 0;
    return reply.type;
}

} // namespace

// A full disk in the middle of a save is no error that ends the server: the
// block is answered ptError, the log says why, no box comes up, and the
// window serves on until Quit.
TEST(ErrorBox, FullDiskInsideTheLoopIsLoggedAndTheWindowServesOn)
{
    FullDiskFolder served;
    CurrentDir inServed(served.folder.path());
    Pty pty;
    ServerSettings settings;
    settings.devices.Override("COM1=" + pty.slavePath());
    TMainForm form(settings, 0);
    form.show();

    FdPort cable(pty.ReleaseMaster());
    std::thread c64;
    uint8_t answer = 0;
    QTimer::singleShot(0, form.btnStart1, &QPushButton::click);
    WhenLogged(form, ToQString(Waiting), [&] { c64 = std::thread([&] { answer = SaveOneBlock(cable); }); });
    bool boxShown = false;
    WhenMessageBox(form, [&](QMessageBox& box) {
        boxShown = true;
        box.button(QMessageBox::Ok)->click();
    });
    WhenLogged(form, "Disk full: full.prg not saved", [&] {
        EXPECT_FALSE(form.btnStart1->isEnabled());
        form.btnQuit1->click();
    });
    RunUntilProgramEnds(form);
    c64.join();

    EXPECT_EQ(answer, ptError);
    EXPECT_FALSE(boxShown);
    const QStringList logged = LoggedLines(form);
    EXPECT_TRUE(logged.contains("Getting file: full.prg"));
    EXPECT_TRUE(logged.contains(ToQString(Terminated)));
    EXPECT_FALSE(form.isVisible());
}
