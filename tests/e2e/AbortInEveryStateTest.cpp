#include "cable/Pty.h"
#include "link/FdPort.h"
#include "link/TickSource.h"
#include "peer/Peer.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"
#include "support/UnfinishedSaves.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace torvane;
using namespace torvane::test;

namespace {

const std::string Waiting = "Waiting for command from C64...\n";
const auto OldContent = Pattern(40000);
const auto NewContent = Pattern(40000, 7);

// The real server on a pseudo-terminal, serving a folder that holds
// old.prg; the C64's side is driven step by step from here.
struct Session {
    Session()
        : server({TORVANE_BIN, "--headless", "--device", "COM1=" + pty.slavePath(), "--dir", served.path().string()}),
          cable(pty.ReleaseMaster()), peer(cable, ticks)
    {
        served.Write("old.prg", OldContent);
    }

    // The server's next packet is of this type.
    bool Answered(uint8_t type)
    {
        PeerPacket reply;
        return peer.ReceivePacket(reply, 2000) == PeerReceive::Ok && reply.type == type;
    }
    bool Requested(uint8_t request, const char* name)
    {
        if (!peer.OpenTransaction())
            return false;
        peer.SendPacket(request, AsBytes(name));
        return Answered(ptOk);
    }
    // Sends blocks of NewContent from block `first` on, each acknowledged.
    bool SavedBlocks(size_t first, size_t count)
    {
        for (size_t i = first; i < first + count; ++i) {
            peer.SendPacket(ptData, std::span(NewContent).subspan(255 * i, 255));
            if (!Answered(ptOk))
                return false;
        }
        return true;
    }

    TempDir served;
    Pty pty;
    Pty device; // a second line, for a file that is a device
    ChildProcess server;
    FdPort cable;
    MonotonicTickSource ticks;
    Peer peer;
};

struct Row {
    const char* state;
    // Brings the server into the state; false when it did not get there.
    std::function<bool(Session&)> reach;
    // What new.prg holds afterwards; nullopt: it does not exist.
    std::optional<std::vector<uint8_t>> newFile;
};

std::vector<uint8_t> FirstBlocks(size_t count)
{
    return {NewContent.begin(), NewContent.begin() + std::ptrdiff_t(255 * count)};
}

} // namespace

// SIGTERM wherever the server may be: it ends as Quit does, and the
// folder holds the old file, or, for a save to a new name, what the C64
// had saved so far; never a temporary file.
TEST(AbortInEveryState, SigtermEndsTheServerAndLosesNothing)
{
    const Row rows[] = {
        {"waiting for a command", [](Session&) { return true; }, std::nullopt},
        {"waiting for the request", [](Session& s) { return s.peer.OpenTransaction(); }, std::nullopt},
        {"in the middle of the request",
         [](Session& s) {
             if (!s.peer.OpenTransaction())
                 return false;
             const auto request = Peer::Encode(ptSave, AsBytes("OLD.PRG"));
             s.peer.SendRaw(std::span(request).first(4));
             return true;
         },
         std::nullopt},
        {"load: waiting for the first ptOk", [](Session& s) { return s.Requested(ptLoad, "OLD.PRG"); }, std::nullopt},
        {"load: waiting after a block",
         [](Session& s) {
             if (!s.Requested(ptLoad, "OLD.PRG"))
                 return false;
             s.peer.SendStatus(ptOk);
             return s.Answered(ptData);
         },
         std::nullopt},
        {"load: in the middle of the C64's answer",
         [](Session& s) {
             if (!s.Requested(ptLoad, "OLD.PRG"))
                 return false;
             s.peer.SendRaw(std::span(OkWire).first(1));
             return true;
         },
         std::nullopt},
        {"save over a file: waiting for the first block", [](Session& s) { return s.Requested(ptSave, "OLD.PRG"); },
         std::nullopt},
        {"save over a file: after three blocks",
         [](Session& s) { return s.Requested(ptSave, "OLD.PRG") && s.SavedBlocks(0, 3); }, std::nullopt},
        {"save over a file: in the middle of a block",
         [](Session& s) {
             if (!s.Requested(ptSave, "OLD.PRG") || !s.SavedBlocks(0, 3))
                 return false;
             const auto block = DataWire(std::span(NewContent).subspan(255 * 3, 255));
             s.peer.SendRaw(std::span(block).first(100));
             return true;
         },
         std::nullopt},
        {"save to a new name: after three blocks",
         [](Session& s) { return s.Requested(ptSave, "NEW.PRG") && s.SavedBlocks(0, 3); }, FirstBlocks(3)},
        {"save to a device that takes no more",
         [](Session& s) {
             // A printer that is off: its end of the line never reads.
             std::filesystem::create_symlink(s.device.slavePath(), s.served.path() / "printer");
             if (!s.Requested(ptSave, "PRINTER"))
                 return false;
             for (size_t i = 0;; i = (i + 1) % (NewContent.size() / 255)) {
                 s.peer.SendPacket(ptData, std::span(NewContent).subspan(255 * i, 255));
                 PeerPacket reply;
                 if (s.peer.ReceivePacket(reply, 500) == PeerReceive::NoAnswer)
                     return true; // the server is stuck in the write
             }
         },
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        Session s;
        ASSERT_TRUE(s.server.WaitForOutput(Waiting)) << s.server.Output() << s.server.Errors();
        ASSERT_TRUE(row.reach(s)) << s.server.Output();

        s.server.Signal(SIGTERM);
        EXPECT_EQ(s.server.Wait(), 0) << s.server.Output();
        EXPECT_TRUE(s.server.Output().ends_with("\n terminated!\n")) << s.server.Output();
        EXPECT_EQ(s.server.Errors(), "");
        EXPECT_TRUE(s.served.Read("old.prg") == OldContent);
        EXPECT_EQ(std::filesystem::exists(s.served.path() / "new.prg"), row.newFile.has_value());
        if (row.newFile) {
            EXPECT_TRUE(s.served.Read("new.prg") == *row.newFile);
        }
        EXPECT_EQ(UnfinishedSaves(s.served.path()), std::vector<std::string>());
    }
}
