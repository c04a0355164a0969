// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "peer/PeerTransfers.h"
#include "support/ByteLiterals.h"
#include "support/ChildProcess.h"
#include "support/CutShortTransfers.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"
#include "support/TextCount.h"
#include "support/TransferWire.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// The real server on a serial device reached through a link that the test
// points at a new pseudo-terminal each time the cable is plugged back in,
// as a relay or a USB adapter makes its node anew.
struct LostCable : ::testing::Test {
    LostCable()
    {
        PlugIn();
        server = std::make_unique<ChildProcess>(std::vector<std::string>{
            TORVANE_BIN, "--headless", "--device", "COM1=" + link.string(), "--dir", served.path().string()});
    }

    void SetUp() override
    {
        ASSERT_TRUE(server->WaitForOutput(Printed({Waiting}))) << server->Output() << server->Errors();
    }

    void PlugIn()
    {
        cable.reset();
        pty = std::make_unique<Pty>();
        std::filesystem::remove(link);
        std::filesystem::create_symlink(pty->slavePath(), link);
        cable = std::make_unique<FdPort>(pty->ReleaseMaster());
    }
    void Pull()
    {
        cable.reset();
        pty.reset();
    }
    std::string Gone(const std::string& why) const
    {
        return "COM1: " + link.string() + " is gone (" + why + "); waiting for it to come back\n";
    }
    std::string Back() const { return "COM1: " + link.string() + " is back\n"; }

    TempDir served;
    TempDir links;
    std::filesystem::path link = links.path() / "ttyC64";
    std::unique_ptr<Pty> pty;
    std::unique_ptr<FdPort> cable;
    MonotonicTickSource ticks;
    std::unique_ptr<ChildProcess> server;
};

} // namespace

TEST_F(LostCable, PulledInALoadAndWhileIdleTheServerServesTheCableBack)
{
    const auto content = Pattern(2000);
    served.Write("data.bin", content);

    // The C64 has the first block when the cable is pulled.
    BeginLoad(*cable, "DATA.BIN");
    Pull();
    ASSERT_TRUE(server->WaitForOutput("Sending file:data.bin\n" + Gone("hung up") + Printed({Waiting})))
        << server->Output();

    // Plugged back in: the same file, whole.
    PlugIn();
    ASSERT_TRUE(server->WaitForOutput(Back())) << server->Output();
    {
        Peer peer(*cable, ticks);
        PeerTransfers transfers(peer);
        std::vector<uint8_t> loaded;
        const auto result = transfers.Load(AsBytes("DATA.BIN"), [&](std::span<const uint8_t> block) {
            loaded.insert(loaded.end(), block.begin(), block.end());
        });
        EXPECT_EQ(result.outcome, TransferOutcome::Done) << result.Message();
        EXPECT_TRUE(loaded == content);
    }

    // Pulled while the server waits for a command, and back again.
    Pull();
    ASSERT_TRUE(server->WaitForOutput(Gone("hung up") + Printed({Waiting}))) << server->Output();
    PlugIn();
    ASSERT_TRUE(server->WaitForOutput(Back())) << server->Output();
    Peer peer(*cable, ticks);
    EXPECT_TRUE(peer.OpenTransaction());

    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0);
    EXPECT_EQ(Occurrences(server->Output(), " is gone ("), 2u) << server->Output();
    EXPECT_EQ(server->Errors(), "");
}

TEST_F(LostCable, PulledInASaveLeavesWhatWasWritten)
{
    const auto content = Pattern(600);
    BeginSave(*cable, "NEW.BIN", content);
    Pull();
    ASSERT_TRUE(server->WaitForOutput(Gone("hung up") + Printed({"Bad Received Packet", Waiting}))) << server->Output();
    EXPECT_TRUE(served.Read("new.bin") == std::vector<uint8_t>(content.begin(), content.begin() + 510));

    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0);
}
