// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ByteLiterals.h"
#include "support/TempDir.h"
#include "window/FormTesting.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace torvane;
using namespace torvane::test;

namespace {

// The C64 on the pseudo-terminal's master: loads one file again and again,
// as fast as the server sends it, until told to stop.
class LoadingC64 {
public:
    LoadingC64(int masterFd, std::string name) : port_(masterFd), name_(std::move(name))
    {
        thread_ = std::thread([this] { Run(); });
    }
    ~LoadingC64()
    {
        stop = true;
        thread_.join();
    }

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};

private:
    void Run()
    {
        MonotonicTickSource ticks;
        Peer peer(port_, ticks);
        PeerPacket packet;
        while (!stop) {
            if (!peer.OpenTransaction(100))
                continue;
            peer.SendPacket(ptLoad, AsBytes(name_));
            if (peer.ReceivePacket(packet, 1000) != PeerReceive::Ok || packet.type != ptOk)
                continue;
            do
                peer.SendStatus(ptOk);
            while (peer.ReceivePacket(packet, 200) == PeerReceive::Ok && packet.type == ptData && ++blocks && !stop);
        }
    }

    FdPort port_;
    std::string name_;
    std::thread thread_;
};

} // namespace

// During a load that runs flat out the window still handles its events at
// once: a timer due while blocks stream fires on time, Quit ends the loop,
// and the progress bar has moved.
TEST(LoadResponsiveness, QuitDuringAnUnpacedLoadIsHandledAtOnce)
{
    TempDir served;
    served.Write("big.bin", std::vector<uint8_t>(4 << 20, 0xA5));
    Pty pty;
    ServerSettings settings;
    settings.devices.Override("COM1=" + pty.slavePath());
    settings.servedFolder = served.path().string();
    TMainForm form(settings, 0);
    form.show();
    LoadingC64 c64(pty.ReleaseMaster(), "big.bin");

    constexpr int QuitAfterMs = 300;
    long blocksWhenSending = 0;
    long blocksAtQuit = 0;
    qint64 lateMs = -1;
    int progressAtQuit = 0;
    QElapsedTimer sinceScheduled;
    WhenLogged(form, "Sending file:big.bin", [&] {
        blocksWhenSending = c64.blocks;
        sinceScheduled.start();
        QTimer::singleShot(QuitAfterMs, &form, [&] {
            lateMs = sinceScheduled.elapsed() - QuitAfterMs;
            blocksAtQuit = c64.blocks;
            progressAtQuit = form.ProgressBar1->value();
            form.btnQuit1->click();
        });
    });
    QTimer::singleShot(0, form.btnStart1, &QPushButton::click);
    RunUntilProgramEnds(form);
    c64.stop = true;

    EXPECT_GT(blocksAtQuit, blocksWhenSending) << "the load was running when Quit came";
    EXPECT_GE(lateMs, 0);
    EXPECT_LT(lateMs, 250) << "a timer due during the load fired this late";
    EXPECT_GT(progressAtQuit, 0);
    EXPECT_EQ(LoggedLines(form).back(), ToQString(Terminated));
}
