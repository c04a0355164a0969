// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/Peer.h"
#include "support/ChildProcess.h"
#include "support/SessionLog.h"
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

const auto OldContent = Pattern(40000);
const auto NewContent = Pattern(40000, 7);

// The real server on a pseudo-terminal, serving a folder that holds
// old.prg; the C64's side is driven step by step from here.
struct Session {
    explicit Session(const std::vector<std::string>& options = {})
        : server(ServerCommand(options)), cable(pty.ReleaseMaster()), peer(cable, ticks)
    {
        served.Write("old.prg", OldContent);
    }

    std::vector<std::string> ServerCommand(const std::vector<std::string>& options) const
    {
        std::vector<std::string> argv{TORVANE_BIN, "--headless",          "--device", "COM1=" + pty.slavePath(),
                                      "--dir",     served.path().string()};
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }

    // Sends a disk command without waiting for its answer.
    bool CommandSent(const char* text)
    {
        if (!peer.OpenTransaction())
            return false;
        peer.SendPacket(ptDiskCommand, AsBytes(text));
        return true;
    }
    bool Exists(const char* name) const { return std::filesystem::exists(served.path() / name); }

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
    // "Protect deleting" off.
    bool allowDelete = false;
    // What else the folder must hold afterwards.
    std::function<void(const Session&)> alsoHolds = [](const Session&) {};
};

const auto Other = Pattern(3000, 3);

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
        {"listing: waiting for the first ptOk", [](Session& s) { return s.Requested(ptLoad, "$"); }, std::nullopt},
        {"listing: waiting after a chunk",
         [](Session& s) {
             if (!s.Requested(ptLoad, "$"))
                 return false;
             s.peer.SendStatus(ptOk);
             return s.Answered(ptData);
         },
         std::nullopt},
        {"listing: in the middle of the C64's answer",
         [](Session& s) {
             if (!s.Requested(ptLoad, "$"))
                 return false;
             s.peer.SendRaw(std::span(OkWire).first(1));
             return true;
         },
         std::nullopt},
        // A scratch cut off before its request is complete deletes nothing.
        {"disk command: in the middle of a scratch, Protect deleting off",
         [](Session& s) {
             if (!s.peer.OpenTransaction())
                 return false;
             const auto request = Peer::Encode(ptDiskCommand, AsBytes("S:OLD.PRG"));
             s.peer.SendRaw(std::span(request).first(request.size() - 1));
             return true;
         },
         std::nullopt, true},
        {"disk command: after a scratch, Protect deleting off",
         [](Session& s) {
             s.served.Write("gone.prg", Other);
             return s.CommandSent("S:GONE.PRG") && s.Answered(ptOk);
         },
         std::nullopt, true, [](const Session& s) { EXPECT_FALSE(s.Exists("gone.prg")); }},
        // The file is under one name or the other, whole; never under both
        // or neither.
        {"disk command: a rename in flight",
         [](Session& s) {
             s.served.Write("a.prg", Other);
             return s.CommandSent("R:B.PRG=A.PRG");
         },
         std::nullopt, false,
         [](const Session& s) {
             EXPECT_NE(s.Exists("a.prg"), s.Exists("b.prg"));
             EXPECT_TRUE(s.served.Read(s.Exists("a.prg") ? "a.prg" : "b.prg") == Other);
         }},
        {"disk command: a scratch in flight, Protect deleting off",
         [](Session& s) {
             s.served.Write("gone.prg", Other);
             return s.CommandSent("S:GONE.PRG");
         },
         std::nullopt, true,
         [](const Session& s) {
             if (s.Exists("gone.prg")) {
                 EXPECT_TRUE(s.served.Read("gone.prg") == Other);
             }
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        Session s(row.allowDelete ? std::vector<std::string>{"--allow-delete"} : std::vector<std::string>());
        ASSERT_TRUE(s.server.WaitForOutput(Printed({Waiting}))) << s.server.Output() << s.server.Errors();
        ASSERT_TRUE(row.reach(s)) << s.server.Output();

        s.server.Signal(SIGTERM);
        EXPECT_EQ(s.server.Wait(), 0) << s.server.Output();
        EXPECT_TRUE(s.server.Output().ends_with("\n" + Printed({Terminated}))) << s.server.Output();
        EXPECT_EQ(s.server.Errors(), "");
        EXPECT_TRUE(s.served.Read("old.prg") == OldContent);
        EXPECT_EQ(std::filesystem::exists(s.served.path() / "new.prg"), row.newFile.has_value());
        if (row.newFile) {
            EXPECT_TRUE(s.served.Read("new.prg") == *row.newFile);
        }
        EXPECT_EQ(UnfinishedSaves(s.served.path()), std::vector<std::string>());
        row.alsoHolds(s);
    }
}
