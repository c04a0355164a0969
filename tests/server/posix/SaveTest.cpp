// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/Peer.h"
#include "server/FileError.h"
#include "support/CommandWire.h"
#include "support/PacketResponder.h"
#include "support/ServerHarness.h"
#include "support/SessionLog.h"
#include "support/TransferWire.h"
#include "support/UnfinishedSaves.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace torvane;
using namespace torvane::test;

namespace {

using Packets = std::vector<std::vector<uint8_t>>;

// Encodes `length` bytes of `content` from `at` as one ptData packet, the way the C64 sends a save
// block; a length of 0 gives an empty block.
std::vector<uint8_t> Block(const std::vector<uint8_t>& content, size_t at, size_t length)
{
    return Peer::Encode(ptData, std::span(content).subspan(at, length));
}

// One save against a fresh server and directory.
struct SaveRun {
    // The C64 opens a transaction and asks to save as `name`, in its own
    // characters.
    void Request(std::string_view name)
    {
        // The transaction opens before the request; the server's answer to it is the 0xEF that
        // leads every expected output here.
        h.Feed(Bytes({0x10}));
        h.FeedPacket(ptSave, AsBytes(name));
    }

    // A C64 that sends `packets` in turn, the next one each time the PC has
    // sent a packet, then falls silent; a ptError ends the save for it.
    void SendInTurn(Packets packets)
    {
        // The lambda keeps its own index into `packets`. Once the PC sends ptError, `next` jumps
        // past the end, so every later answer is the empty vector, which stands for silence.
        AnswerPackets(h.Port(), [packets = std::move(packets), next = size_t(0)](const PeerPacket& packet) mutable {
            if (packet.type == ptError)
                next = packets.size();
            return next < packets.size() ? packets[next++] : std::vector<uint8_t>();
        });
    }

    ServerHarness h;
};

// Makes writes beyond a file size come up short while it lives.
struct FileSizeLimit {
    // Only the soft limit is lowered, and SIGXFSZ is ignored, so a write past the limit comes up
    // short instead of killing the test process. With 300 bytes, a first 255-byte block fits whole
    // and a second stores only 45.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        previousHandler = signal(SIGXFSZ, SIG_IGN);
    }
    // Restores the saved limit and signal handler, so later runs and the checks after the block
    // write without a limit.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previousHandler);
    }
    rlimit saved{};
    sighandler_t previousHandler;
};

// Three blocks of `content`, the first 765 bytes.
Packets ThreeBlocks(const std::vector<uint8_t>& content)
{
    // Three full blocks of 255 bytes each: 0–254, 255–509 and 510–764.
    return {Block(content, 0, 255), Block(content, 255, 255), Block(content, 510, 255)};
}

// What UnfinishedSaves must find after every save: no temporary file left in the folder.
const std::vector<std::string> NoneLeft;

} // namespace

// The first OkWire answers the request and each block gets one more, so 3 blocks give 4. ptEnd
// ends the save without an answer of its own.
TEST(Save, BlocksAreWrittenAndEachIsAcknowledged)
{
    SaveRun test;
    const auto content = Pattern(345);
    // A block of length 0 writes nothing and is acknowledged all the same.
    test.Request("NEW.PRG");
    test.SendInTurn({Block(content, 0, 255), Block(content, 255, 0), Block(content, 255, 90), Peer::Encode(ptEnd, {})});
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, OkWire, OkWire, OkWire}));
    EXPECT_EQ(test.h.dir.Read("new.prg"), content);
    EXPECT_EQ(test.h.op.log, SessionLog({"Action", "Getting file: new.prg", Waiting}));
    EXPECT_EQ(test.h.op.statuses,
              (Lines{StatusText("Waiting..."), StatusText("Getting file..."), StatusText("Waiting...")}));
    EXPECT_EQ(test.h.op.progress, (std::vector<int>{0, 0}));
    EXPECT_FALSE(test.h.server.TransferOpen());
    EXPECT_EQ(test.h.server.CurrentState(), ssWaitCommand);
}

// "DATA.BIN" finds "Data.bin" and writes into it; no second file under the lowered name appears.
TEST(Save, ReplacesAnExistingFileWhateverTheCaseOfItsName)
{
    SaveRun test;
    test.h.dir.Write("Data.bin", Pattern(1000));
    const auto content = Pattern(10, 9);
    test.Request("DATA.BIN");
    test.SendInTurn({Block(content, 0, 10), Peer::Encode(ptEnd, {})});
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.dir.Read("Data.bin"), content);
    EXPECT_FALSE(std::filesystem::exists(test.h.dir.path() / "data.bin"));
}

// A read-only file, a folder, a path through a missing folder and an empty name are each refused
// at once. No block is asked for, "locked" keeps its 7 bytes, and the server waits for the next
// command.
TEST(Save, NamesThatCannotBeCreatedGetOpenError)
{
    const struct {
        std::string sent;
        std::string logged;
    } cases[] = {
        {"LOCKED", "locked"},
        {"SUB", "sub"},
        {"NODIR/X", "nodir/x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        SaveRun test;
        const auto locked = test.h.dir.Write("locked", Pattern(7));
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
        std::filesystem::create_directory(test.h.dir.path() / "sub");
        test.Request(c.sent);
        test.h.RunUntilQuiet();

        EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OpenErrorWire}));
        EXPECT_EQ(test.h.op.log, SessionLog({"Action", "Getting file: " + c.logged, Waiting}));
        EXPECT_EQ(test.h.dir.Read("locked"), Pattern(7));
        EXPECT_EQ(test.h.server.CurrentState(), ssWaitCommand);
    }
}

// Flipping one bit of the second block's encoded packet makes it arrive damaged.
TEST(Save, DamagedBlockIsNotWrittenAndIsAskedForAgain)
{
    SaveRun test;
    const auto content = Pattern(300);
    auto damaged = Block(content, 255, 45);
    damaged[10] ^= 0x04;
    test.Request("F");
    std::vector<uint8_t> storedWhenAsked;
    // `seen` counts the PC's packets: 1 is the Ok for the request, 2 the Ok for the first block, 3
    // the ptRepeat for the damaged block (checked here, with only the first 255 bytes stored so
    // far), and 4 the Ok for the resent block.
    AnswerPackets(test.h.Port(), [&, seen = 0](const PeerPacket& packet) mutable {
        switch (++seen) {
        case 1: return Block(content, 0, 255);
        case 2: return damaged;
        case 3:
            EXPECT_EQ(packet.type, ptRepeat);
            storedWhenAsked = test.h.dir.Read("f");
            return Block(content, 255, 45);
        case 4: return Peer::Encode(ptEnd, {});
        default: return std::vector<uint8_t>();
        }
    });
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, OkWire, RepeatWire, OkWire}));
    EXPECT_EQ(storedWhenAsked, Pattern(255));
    EXPECT_EQ(test.h.dir.Read("f"), content);
    EXPECT_EQ(test.h.op.log, SessionLog({"Action", "Getting file: f", "Bad Received Packet", Waiting}));
}

TEST(Save, RepeatRequestFromTheC64IsLoggedAndAnswered)
{
    SaveRun test;
    const auto content = Pattern(10);
    test.Request("F");
    // The C64's ptRepeat makes the server send its last status, an OkWire, once more, and the log
    // names it.
    test.SendInTurn({Block(content, 0, 10), Peer::Encode(ptRepeat, {}), Peer::Encode(ptEnd, {})});
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, OkWire, OkWire}));
    EXPECT_EQ(test.h.dir.Read("f"), content);
    EXPECT_EQ(test.h.op.log, SessionLog({"Action", "Getting file: f", "Repeat last status packet", Waiting}));
}

// With no earlier file, a cancel after three blocks leaves the 765 bytes already written in place.
TEST(Save, CancelKeepsWhatWasWritten)
{
    SaveRun test;
    const auto content = Pattern(765);
    test.Request("F");
    test.SendInTurn(
        {Block(content, 0, 255), Block(content, 255, 255), Block(content, 510, 255), Peer::Encode(ptCancel, {})});
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, OkWire, OkWire, OkWire}));
    EXPECT_EQ(test.h.dir.Read("f"), content);
    EXPECT_FALSE(test.h.server.TransferOpen());
    EXPECT_EQ(test.h.server.CurrentState(), ssWaitCommand);
}

TEST(Save, AttentionWhoseSecondByteNeverComesClosesTheFileAfterASecond)
{
    SaveRun test;
    const auto content = Pattern(10);
    test.Request("F");
    // A lone ptAttention byte, standing for a new transaction whose second byte never arrives.
    test.SendInTurn({Block(content, 0, 10), {ptAttention}});
    const uint32_t before = test.h.ticks.now;
    test.h.RunUntilQuiet();

    // After more than 1000 ticks of waiting, the server answers RepeatWire and closes the file
    // with its 10 bytes.
    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, OkWire, RepeatWire}));
    EXPECT_GT(test.h.ticks.now - before, 1000u);
    EXPECT_EQ(test.h.dir.Read("f"), content);
    EXPECT_EQ(test.h.op.log, SessionLog({"Action", "Getting file: f", "Bad Received Packet", Waiting}));
    EXPECT_FALSE(test.h.server.TransferOpen());
}

// A full disk is an answer to the C64, not the end of the server: the
// block that does not fit is answered ptError, and serving goes on.
TEST(Save, WriteThatFailsIsAnsweredWithAnErrorAndServingGoesOn)
{
    SaveRun test;
    const auto content = Pattern(510);
    test.Request("F");
    // The ptEnd is never sent: the ptError answer to the second block stops the responder.
    test.SendInTurn({Block(content, 0, 255), Block(content, 255, 255), Peer::Encode(ptEnd, {})});
    {
        // The second block's write comes up short.
        FileSizeLimit limit(300);
        test.h.RunUntilQuiet();
    }
    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, OkWire, ErrorWire}));
    EXPECT_EQ(test.h.op.log, SessionLog({"Action", "Getting file: f", "Disk full: f not saved", Waiting}));
    EXPECT_FALSE(test.h.server.TransferOpen());
}

TEST(Transfers, OkThatCannotBeSentInTimeIsLoggedAndTheTransferGoesOn)
{
    // The same timeout holds for a load and for a save.
    for (const uint8_t request : {ptLoad, ptSave}) {
        SCOPED_TRACE(int(request));
        SaveRun test;
        test.h.dir.Write("f", Pattern(3));
        test.h.Feed(Bytes({0x10}));
        test.h.FeedPacket(request, AsBytes("F"));
        // From the log line on, every wait runs out at its first turn.
        test.h.op.onMessages = [&] {
            const auto& log = test.h.op.log;
            if (!log.empty() && (log.back() == "Sending file:f" || log.back() == "Getting file: f"))
                test.h.ticks.step = 5000;
        };
        test.h.RunUntilQuiet();

        EXPECT_EQ(test.h.Port().output, Bytes({0xEF}));
        EXPECT_EQ(test.h.op.log.at(4), "Timeout Error");
        EXPECT_EQ(test.h.server.CurrentState(), request == ptLoad ? ssLoadAwait : ssSaveAwait);
    }
}

// Only ptEnd replaces the old 40000 bytes. A cancel, a new transaction or a quit leaves them, and
// in every case mode 0640 and the absence of leftover temporary files hold.
TEST(Save, OverAnExistingFileReplacesItOnlyWhenTheC64EndsTheSave)
{
    const auto old = Pattern(40000);
    const auto content = Pattern(765, 3);
    const struct {
        const char* end;
        std::vector<uint8_t> last; // what the C64 sends after three blocks
        bool replaced;
    } cases[] = {
        {"ptEnd", Peer::Encode(ptEnd, {}), true},
        {"ptCancel", Peer::Encode(ptCancel, {}), false},
        {"a new transaction", Bytes({ptAttention}), false},
        {"Quit", {}, false}, // the C64 falls silent and the user stops the server
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        SaveRun test;
        const auto path = test.h.dir.Write("Data.bin", old);
        std::filesystem::permissions(path, std::filesystem::perms(0640));
        test.Request("DATA.BIN");
        auto packets = ThreeBlocks(content);
        packets.push_back(c.last);
        test.SendInTurn(packets);
        test.h.RunUntilQuiet();

        // Four OkWire answers cover the request and the three blocks. A RepeatWire follows only
        // when the last packet is the single ptAttention byte; in the "Quit" case the empty packet
        // means nothing is sent.
        EXPECT_EQ(test.h.Port().output.size(), 1 + 4 * OkWire.size() + (c.last.size() == 1 ? RepeatWire.size() : 0));
        EXPECT_TRUE(test.h.dir.Read("Data.bin") == (c.replaced ? content : old));
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
        EXPECT_EQ(UnfinishedSaves(test.h.dir.path()), NoneLeft);
        EXPECT_FALSE(test.h.server.TransferOpen());
    }
}

// The limit also stops the new content being written aside: the second block fails, the old 1000
// bytes stay and nothing temporary is left.
TEST(Save, WriteThatFailsLeavesTheFileItWasReplacing)
{
    SaveRun test;
    test.h.dir.Write("f", Pattern(1000));
    test.Request("F");
    test.SendInTurn(ThreeBlocks(Pattern(765, 2)));
    {
        FileSizeLimit limit(300);
        test.h.RunUntilQuiet();
    }
    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, OkWire, ErrorWire}));
    EXPECT_EQ(test.h.dir.Read("f"), Pattern(1000));
    EXPECT_EQ(UnfinishedSaves(test.h.dir.path()), NoneLeft);
}

// The user may stop the server at any message turn of a save over an
// existing file: the file is then the old one or, once the C64 has ended
// the save, the new one; never a part, and no temporary file stays.
TEST(Save, StopAtAnyMomentLeavesTheOldFileOrTheNewOne)
{
    const auto old = Pattern(1000);
    const auto content = Pattern(765, 4);
    bool replaced = false;
    // Each run stops one message turn later than the one before, so every turn of the save is
    // tried as a stopping point.
    for (long stopAt = 1;; ++stopAt) {
        SaveRun test;
        test.h.dir.Write("f", old);
        test.Request("F");
        auto packets = ThreeBlocks(content);
        packets.push_back(Peer::Encode(ptEnd, {}));
        test.SendInTurn(packets);
        test.h.op.onMessages = [&] { test.h.op.stopRequested = test.h.op.messageTurns >= stopAt; };
        test.h.RunUntilQuiet();

        const auto now = test.h.dir.Read("f");
        // Before any run has shown the new content, the file may hold the old or the new bytes.
        // After one has, every later stop must keep the new content.
        ASSERT_TRUE(now == (replaced ? content : old) || (!replaced && now == content)) << "stopped at turn " << stopAt;
        replaced = now == content;
        ASSERT_EQ(UnfinishedSaves(test.h.dir.path()), NoneLeft) << "stopped at turn " << stopAt;
        // A run that ended in fewer turns than `stopAt` was never stopped; it must have replaced
        // the file, and the loop ends there.
        if (test.h.op.messageTurns < stopAt) {
            EXPECT_TRUE(replaced) << "the whole save ran without a stop";
            break;
        }
    }
}
