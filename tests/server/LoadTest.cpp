// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/Peer.h"
#include "server/LoadRun.h"
#include "support/DamagedReplies.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

using Bar = std::vector<int>;

// Packets as the C64 sends them, framed the same way the PC frames its own.
const std::vector<uint8_t> C64Ok = Peer::Encode(ptOk, {});
const std::vector<uint8_t> C64Repeat = Peer::Encode(ptRepeat, {});

} // namespace

// An empty file has no data packets, so EndWire follows OkWire directly. The bar records only its
// resting values, {0, 0, 0}.
TEST(Load, EmptyFileGetsOkThenEndAtOnce)
{
    LoadRun test;
    test.h.dir.Write("empty", {});
    test.Request("EMPTY");
    test.TakeEverything();
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, EndWire}));
    EXPECT_EQ(test.h.op.log, LoadLog("empty"));
    EXPECT_EQ(test.h.op.statuses,
              (Lines{StatusText("Waiting..."), StatusText("Sending file..."), StatusText("Waiting...")}));
    EXPECT_EQ(test.h.op.progress, (Bar{0, 0, 0}));
    EXPECT_FALSE(test.h.server.TransferOpen());
    EXPECT_EQ(test.h.server.CurrentState(), ssWaitCommand);
}

// The bar rounds to the nearest percent of 256 bytes per packet. For example, a 1000-byte file
// shows 25.6, 51.2, 76.8 and 102.4, which round to 26, 51, 77 and 102.
TEST(Load, FileGoesOutInBlocksOf255AndMovesTheBar)
{
    // Every packet counts 256 bytes, so the bar runs ahead and passes 100.
    const struct {
        size_t size;
        Bar bar;
    } cases[] = {
        {255, {100}},
        {510, {50, 100}},
        {1000, {26, 51, 77, 102}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        LoadRun test;
        const auto content = Pattern(c.size);
        test.h.dir.Write("File.prg", content);
        test.Request("FILE.PRG");
        test.TakeEverything();
        test.h.RunUntilQuiet();

        EXPECT_EQ(test.h.Port().output, WholeLoad(content));
        EXPECT_EQ(test.h.op.log, LoadLog("File.prg"));
        // Around the per-block values, the bar starts with two 0s and ends with a 0, the same
        // frame as an empty file's {0, 0, 0}.
        Bar bar{0, 0};
        bar.insert(bar.end(), c.bar.begin(), c.bar.end());
        bar.push_back(0);
        EXPECT_EQ(test.h.op.progress, bar);
    }
}

TEST(Load, RepeatSendsTheOkOrTheDataBlockAgainByteForByte)
{
    LoadRun test;
    const auto content = Pattern(300);
    test.h.dir.Write("f", content);
    test.Request("F");
    // Asks for the ptOk and for the first block twice each.
    AnswerPackets(test.h.Port(), [seen = 0](const PeerPacket& packet) mutable {
        // The first reply answers OkWire with ptRepeat, which draws OkWire again. The third
        // answers the first block with ptRepeat, which resends that block unchanged.
        ++seen;
        if (packet.type == ptEnd)
            return std::vector<uint8_t>();
        return seen == 1 || seen == 3 ? C64Repeat : C64Ok;
    });
    test.h.RunUntilQuiet();

    const auto first = DataWire(std::span(content).first(255));
    const auto second = DataWire(std::span(content).subspan(255));
    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, OkWire, first, first, second, EndWire}));
    EXPECT_EQ(test.h.op.log, LoadLog("f"));
}

TEST(Load, DamagedReplyIsAskedForAgainAndTheRepeatRequestRepeatsItself)
{
    for (const auto& reply : DamagedOks()) {
        LoadRun test;
        const auto content = Pattern(10);
        test.h.dir.Write("f", content);
        test.Request("F");
        // After the PC's ptRepeat, asking it to repeat gets its ptRepeat
        // again, not the ptOk sent before it.
        AnswerPackets(test.h.Port(), [&reply, seen = 0](const PeerPacket& packet) mutable {
            // The damaged first reply draws RepeatWire. The C64's ptRepeat then draws RepeatWire
            // again, and only the ptOk after that brings the 10-byte data packet and EndWire.
            switch (++seen) {
            case 1: return reply;
            case 2: return C64Repeat;
            default: return packet.type == ptEnd ? std::vector<uint8_t>() : C64Ok;
            }
        });
        test.h.RunUntilQuiet();

        EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, RepeatWire, RepeatWire, DataWire(content), EndWire}));
        EXPECT_EQ(test.h.op.log, LoadLog("f"));
    }
}

TEST(Load, CancelClosesTheFileAndEndFromTheC64IsIgnored)
{
    LoadRun test;
    const auto content = Pattern(600);
    test.h.dir.Write("f", content);
    test.Request("F");
    AnswerPackets(test.h.Port(), [seen = 0](const PeerPacket&) mutable {
        // ptEnd is no answer during a load; the ptOk behind it is.
        return ++seen == 1 ? Concat({Peer::Encode(ptEnd, {}), C64Ok}) : Peer::Encode(ptCancel, {});
    });
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, DataWire(std::span(content).first(255))}));
    EXPECT_EQ(test.h.op.log, LoadLog("f"));
    EXPECT_FALSE(test.h.server.TransferOpen());
    EXPECT_EQ(test.h.server.CurrentState(), ssWaitCommand);
}

TEST(Load, AttentionFromTheC64EndsTheTransfer)
{
    // A bare 0x10 (a new transaction waiting for its echo) times out as a
    // packet and is answered ptRepeat; a whole ptAttention packet is not.
    const struct {
        std::vector<uint8_t> reply;
        std::vector<uint8_t> lastSent;
    } cases[] = {
        {{ptAttention}, RepeatWire},
        {Peer::Encode(ptAttention, {}), {}},
    };
    // A bare attention byte after the first block ends the load only after the PC has answered it
    // RepeatWire. A framed ptAttention ends it with nothing more sent. Either way the transfer is
    // closed.
    for (const auto& c : cases) {
        LoadRun test;
        const auto content = Pattern(600);
        test.h.dir.Write("f", content);
        test.Request("F");
        AnswerPackets(test.h.Port(), [&c, seen = 0](const PeerPacket&) mutable {
            switch (++seen) {
            case 1: return C64Ok;
            case 2: return c.reply;
            default: return std::vector<uint8_t>();
            }
        });
        test.h.RunUntilQuiet();

        EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, DataWire(std::span(content).first(255)), c.lastSent}));
        EXPECT_EQ(test.h.op.log, LoadLog("f"));
        EXPECT_FALSE(test.h.server.TransferOpen());
    }
}

TEST(Load, NamesThatFindNoLoadableFileGetOpenError)
{
    const struct {
        std::string sent;
        std::string logged;
    } cases[] = {
        {"MISSING", "missing"}, {".HIDDEN", ".hidden"}, {"SUB", "sub"}, {"SUB/*", "sub/*"}, {"", ""},
    };
    // A missing file, a dot file, a subfolder, a path with a slash and an empty name all get
    // OpenErrorWire. The status still switches to sending, the bar stays at rest, and the log
    // shows each name in lower case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        LoadRun test;
        test.h.dir.Write(".hidden", Pattern(5));
        std::filesystem::create_directory(test.h.dir.path() / "sub");
        test.Request(c.sent);
        test.h.RunUntilQuiet();

        EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OpenErrorWire}));
        EXPECT_EQ(test.h.op.log, LoadLog(c.logged));
        EXPECT_EQ(test.h.op.statuses[1], StatusText("Sending file..."));
        EXPECT_EQ(test.h.op.progress, (Bar{0, 0, 0}));
        EXPECT_EQ(test.h.server.CurrentState(), ssWaitCommand);
    }
}

TEST(Load, ReadOnlyFileLoads)
{
    LoadRun test;
    const auto content = Pattern(100);
    const auto path = test.h.dir.Write("locked", content);
    // The file is left only readable by its owner and group; the expected output shows that
    // reading is all a load needs.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    test.Request("LOCKED");
    test.TakeEverything();
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.Port().output, WholeLoad(content));
}

TEST(Load, BarFollowsTheRealSizeOfHugeAndGrownFiles)
{
    // 4 GiB + 1000 bytes: its low 32 bits alone would put the bar at 26.
    {
        LoadRun test;
        // The first 256 bytes of 2^32 + 1000 bytes round to 0%. Taken as 1000 bytes alone, they
        // would give 25.6, which rounds to 26. After that block the C64 cancels.
        std::filesystem::resize_file(test.h.dir.Write("huge", {}), (uint64_t(1) << 32) + 1000);
        test.Request("HUGE");
        AnswerPackets(test.h.Port(), [seen = 0](const PeerPacket&) mutable {
            return ++seen == 1 ? C64Ok : Peer::Encode(ptCancel, {});
        });
        test.h.RunUntilQuiet();
        EXPECT_EQ(test.h.op.progress, (Bar{0, 0, 0, 0}));
    }
    // Empty when found, 300 bytes when read: past its size, so full.
    {
        LoadRun test;
        const auto path = test.h.dir.Write("grows", {});
        const auto content = Pattern(300);
        test.Request("GROWS");
        AnswerPackets(test.h.Port(), [&, seen = 0](const PeerPacket& packet) mutable {
            // The file is empty when requested and gets 300 bytes at the first reply, before any
            // block is read. Both blocks then go out, and since they pass the size found at the
            // request, the bar reads 100 at each.
            if (++seen == 1)
                test.h.dir.Write("grows", content);
            return packet.type == ptEnd ? std::vector<uint8_t>() : C64Ok;
        });
        test.h.RunUntilQuiet();
        EXPECT_EQ(test.h.Port().output, WholeLoad(content));
        EXPECT_EQ(test.h.op.progress, (Bar{0, 0, 100, 100, 0}));
    }
}
