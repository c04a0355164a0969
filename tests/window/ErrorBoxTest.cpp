#include "link/device/posix/FdPort.h"
#include "link/TickSource.h"
#include "peer/Peer.h"
#include "cable/Pty.h"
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

// The C64's side of a save of "FULL.PRG" with one block of data; it does
// not wait for the block's acknowledgement.
void SaveOneBlock(BytePort& cable)
{
    MonotonicTickSource ticks;
    Peer peer(cable, ticks);
    ASSERT_TRUE(peer.OpenTransaction(5000));
    const std::vector<uint8_t> name{'F', 'U', 'L', 'L', '.', 'P', 'R', 'G'};
    peer.SendPacket(ptSave, name);
    PeerPacket reply;
    ASSERT_EQ(peer.ReceivePacket(reply), PeerReceive::Ok);
    ASSERT_EQ(reply.type, ptOk);
    const std::vector<uint8_t> block(100, 0x55);
    peer.SendPacket(ptData, block);
}

} // namespace

// A write that fails in the middle of a save ends the server loop after it
// has disabled the controls: the box shows the file error under the status
// of the moment, and the window stays stopped. Quit then does nothing
// visible; the close box ends the program.
TEST(ErrorBox, FileErrorInsideTheLoopLeavesTheWindowStopped)
{
    FullDiskFolder served;
    CurrentDir inServed(served.folder.path());
    Pty pty;
    ServerSettings settings;
    settings.devices.Override("COM1=" + pty.slavePath());
    TMainForm form(settings, 0);
    form.show();

    // Open to the end: a closed master hangs up the line and drops what the
    // server has not read yet.
    FdPort cable(pty.ReleaseMaster());
    std::thread c64;
    QTimer::singleShot(0, form.btnStart1, &QPushButton::click);
    WhenLogged(form, "Waiting for command from C64...", [&] { c64 = std::thread(SaveOneBlock, std::ref(cable)); });
    std::optional<ShownBox> shown;
    QStringList loggedBeforeQuit;
    WhenMessageBox(form, [&](QMessageBox& box) {
        shown = Capture(box);
        box.button(QMessageBox::Ok)->click();
        QTimer::singleShot(0, &form, [&] {
            EXPECT_FALSE(form.btnStart1->isEnabled());
            EXPECT_FALSE(form.rgPort->isEnabled());
            loggedBeforeQuit = LoggedLines(form);
            form.btnQuit1->click();
            QTimer::singleShot(10, &form, [&] {
                EXPECT_TRUE(form.isVisible()) << "Quit had an effect";
                EXPECT_EQ(LoggedLines(form), loggedBeforeQuit);
                PressCloseBox(form);
            });
        });
    });
    RunUntilProgramEnds(form);
    c64.join();

    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, "Torvane V5.2 Getting file...");
    EXPECT_EQ(shown->text, "Disk full.");
    EXPECT_EQ(shown->icon, QMessageBox::Critical);
    EXPECT_TRUE(LoggedLines(form).contains("Getting file: full.prg"));
    EXPECT_FALSE(LoggedLines(form).contains(" terminated!"));
    EXPECT_FALSE(form.isVisible());
}
