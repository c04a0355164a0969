// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ByteLiterals.h"
#include "support/TempDir.h"
#include "winwindow/WinFormTesting.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

const std::string Refused = "Can't delete! Protected deleting!!!";
const std::string Done = "Making directory: done";

// The C64's side of a disk command: its answer's type, or 0 for none.
uint8_t SendCommand(Peer& peer, std::string_view text)
{
    if (!peer.OpenTransaction(5000))
        return 0;
    peer.SendPacket(ptDiskCommand, AsBytes(text));
    PeerPacket reply;
    return peer.ReceivePacket(reply) == PeerReceive::Ok ? reply.type : 0;
}

} // namespace

// The server reads the check box at every delete: unticked between two
// deletes of the same file, the first is refused and the second carried
// out.
TEST(ProtectDeleting, ClickedBetweenTwoDeletesCountsFromTheNextOne)
{
    TempDir served;
    served.Write("old.prg", AsBytes("old"));
    ServerSettings settings;
    settings.servedFolder = served.path().string();
    WinMainForm form(settings, 0, "torvane-window.exe");
    form.Show();

    std::atomic<bool> unticked{false};
    uint8_t first = 0, second = 0;
    std::optional<C64OnCom2> c64;
    ClickLater(form.btnStart1);
    WhenLogged(form, "Waiting for command from C64...", [&] {
        c64.emplace([&](Peer& peer) {
            first = SendCommand(peer, "S:OLD.PRG");
            for (int turn = 0; turn < 2000 && !unticked; ++turn)
                Sleep(5);
            second = SendCommand(peer, "S:OLD.PRG");
            // A last command whose log line tells the window to quit.
            peer.OpenTransaction(5000);
            peer.SendPacket(ptDiskCommand, AsBytes("M:DONE"));
        });
    });
    WhenLogged(form, Refused, [&] {
        Click(form.CheckBox1);
        EXPECT_FALSE(form.ProtectDeleting());
        unticked = true;
    });
    WhenLogged(form, Done, [&] { Click(form.btnQuit1); });
    const std::vector<std::string> logged = RunUntilProgramEnds(form);
    c64.reset();

    EXPECT_EQ(first, ptDeleteError);
    EXPECT_EQ(second, ptOk);
    EXPECT_FALSE(std::filesystem::exists(served.path() / "old.prg"));
    const std::vector<std::string> expected{"Deleting file: old.prg",          Refused,
                                            "Waiting for command from C64...", "Action",
                                            "Deleting file: old.prg",          "Waiting for command from C64..."};
    const auto from = std::find(logged.begin(), logged.end(), expected.front());
    ASSERT_GE(logged.end() - from, ptrdiff_t(expected.size()));
    EXPECT_EQ(std::vector<std::string>(from, from + ptrdiff_t(expected.size())), expected);
}
