// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ByteLiterals.h"
#include "support/TempDir.h"
#include "window/FormTesting.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace torvane;
using namespace torvane::test;

namespace {

// These are the exact pane texts that the test waits on: Refused follows a protected delete, and
// Done is logged for the final "M:DONE" command.
const QString Refused = "Can't delete! Protected deleting!!!";
const QString Done = "Making directory: done";

// The C64's side of a disk command: its answer's type, or 0 for none.
uint8_t SendCommand(Peer& peer, std::string_view text)
{
    // 0 stands for both a transaction that did not open and a reply that did not arrive, so either
    // failure makes the expectations on the type fail.
    if (!peer.OpenTransaction(5000))
        return 0;
    peer.SendPacket(ptDiskCommand, AsBytes(text));
    PeerPacket reply;
    return peer.ReceivePacket(reply) == PeerReceive::Ok ? reply.type : 0;
}

} // namespace

// The check box is read at every delete: unticked between two deletes of
// the same file, the first is refused and the second carried out.
TEST(ProtectDeleting, ClickedBetweenTwoDeletesCountsFromTheNextOne)
{
    TempDir served;
    served.Write("old.prg", AsBytes("old"));
    Pty pty;
    ServerSettings settings;
    // COM1 is mapped to the pty's slave, and the folder containing old.prg is served.
    settings.devices.Override("COM1=" + pty.slavePath());
    settings.servedFolder = served.path().string();
    TMainForm form(settings, 0);
    form.show();
    ASSERT_TRUE(form.CheckBox1->isChecked()) << "on at program start";

    // The master end plays the C64's cable; ReleaseMaster hands the descriptor over to FdPort.
    FdPort cable(pty.ReleaseMaster());
    // The flag is set on the GUI thread and polled by the C64 thread, hence atomic.
    std::atomic<bool> unticked{false};
    uint8_t first = 0, second = 0;
    std::thread c64;
    // The click is queued, so it runs inside the event loop that RunUntilProgramEnds drives.
    QTimer::singleShot(0, form.btnStart1, &QPushButton::click);
    WhenLogged(form, ToQString(Waiting), [&] {
        // The C64 thread starts only once Waiting is logged, so its first transaction meets a
        // listening server.
        c64 = std::thread([&] {
            MonotonicTickSource ticks;
            Peer peer(cable, ticks);
            first = SendCommand(peer, "S:OLD.PRG");
            // The thread waits at most 10 seconds for the untick; after that it sends the second
            // delete anyway, and the expectation on second then fails.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!unticked && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            second = SendCommand(peer, "S:OLD.PRG");
            // A last command whose log line tells the window to quit.
            peer.OpenTransaction(5000);
            peer.SendPacket(ptDiskCommand, AsBytes("M:DONE"));
        });
    });
    WhenLogged(form, Refused, [&] {
        // The box is unticked only after the refusal has been logged, so the change takes effect
        // from the second delete.
        form.CheckBox1->click();
        unticked = true;
    });
    WhenLogged(form, Done, [&] { form.btnQuit1->click(); });
    RunUntilProgramEnds(form);
    // The thread is joined only after the loop ends, because its commands need the GUI loop to
    // answer them.
    c64.join();

    EXPECT_EQ(first, ptDeleteError);
    EXPECT_EQ(second, ptOk);
    EXPECT_FALSE(std::filesystem::exists(served.path() / "old.prg"));
    const QStringList logged = LoggedLines(form);
    const QStringList expected{"Deleting file: old.prg", Refused,           ToQString(Waiting), "Action",
                               "Deleting file: old.prg", ToQString(Waiting)};
    // Starting at the first delete line, the next six lines must show the refusal, the wait, the
    // garbage action and the successful delete, in this order.
    EXPECT_EQ(logged.mid(logged.indexOf("Deleting file: old.prg"), expected.size()), expected);
}
