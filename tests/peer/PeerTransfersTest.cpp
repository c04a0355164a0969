// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/PeerTransfers.h"
#include "support/FakeTicks.h"
#include "support/MemoryPort.h"
#include "support/PacketResponder.h"
#include "support/TransferWire.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

using Packets = std::vector<std::vector<uint8_t>>;

const std::vector<uint8_t> Ok = Peer::Encode(ptOk, {});
const std::vector<uint8_t> End = Peer::Encode(ptEnd, {});
const std::vector<uint8_t> Repeat = Peer::Encode(ptRepeat, {});
const std::vector<uint8_t> Cancel = Peer::Encode(ptCancel, {});
// What the C64 sends to open a transfer of "F": 0x10, then the request.
const std::vector<uint8_t> LoadRequest = Concat({{0x10}, Peer::Encode(ptLoad, AsBytes("F"))});
const std::vector<uint8_t> SaveRequest = Concat({{0x10}, Peer::Encode(ptSave, AsBytes("F"))});

// The C64's side against a scripted server: the echo is queued, then each
// packet the C64 sends is answered with the next of `answers`.
struct PeerRun {
    explicit PeerRun(Packets answers, bool echo = true)
    {
        if (echo)
            port.Feed(std::vector<uint8_t>{0xEF});
        AnswerPackets(port, [answers = std::move(answers), next = size_t(0)](const PeerPacket&) mutable {
            return next < answers.size() ? answers[next++] : std::vector<uint8_t>();
        });
    }

    TransferResult Load(std::vector<uint8_t>& into, uint64_t mostBytes = UINT64_MAX)
    {
        return PeerTransfers(peer).Load(
            AsBytes("F"),
            [&into](std::span<const uint8_t> block) { into.insert(into.end(), block.begin(), block.end()); }, {},
            mostBytes);
    }

    TransferResult Save(const std::vector<uint8_t>& content)
    {
        size_t at = 0;
        return PeerTransfers(peer).Save(AsBytes("F"), [&](std::span<uint8_t> block) {
            const size_t length = std::min(block.size(), content.size() - at);
            std::copy_n(content.begin() + std::ptrdiff_t(at), length, block.begin());
            at += length;
            return length;
        });
    }

    MemoryPort port;
    FakeTicks ticks;
    Peer peer{port, ticks};
};

std::vector<uint8_t> Data(const std::vector<uint8_t>& content, size_t at, size_t length)
{
    return DataWire(std::span(content).subspan(at, length));
}

} // namespace

TEST(PeerTransfers, LoadAsksForDamagedBlocksAgainAndSendsItsOwnAgainWhenAsked)
{
    const auto content = Pattern(300);
    auto damaged = Data(content, 0, 255);
    damaged[100] ^= 0x10;
    // Request accepted; first block damaged; its repeat; the server asks for
    // the C64's next ptOk again; second block; end.
    PeerRun run({OkWire, damaged, Data(content, 0, 255), RepeatWire, Data(content, 255, 45), EndWire});
    std::vector<uint8_t> loaded;
    const auto result = run.Load(loaded);

    EXPECT_EQ(result.outcome, TransferOutcome::Done);
    EXPECT_EQ(loaded, content);
    EXPECT_EQ(result.bytes, 300u);
    EXPECT_EQ(result.repeatsAsked, 1);
    EXPECT_EQ(result.repeatsGiven, 1);
    EXPECT_EQ(run.port.output, Concat({LoadRequest, Ok, Repeat, Ok, Ok, Ok}));
}

TEST(PeerTransfers, SaveSendsBlocksAgainWhenAskedAndEndsWithEnd)
{
    const auto content = Pattern(300);
    PeerRun run({OkWire, RepeatWire, OkWire, OkWire});
    const auto result = run.Save(content);

    EXPECT_EQ(result.outcome, TransferOutcome::Done);
    EXPECT_EQ(result.bytes, 300u);
    EXPECT_EQ(result.repeatsGiven, 1);
    const auto first = Data(content, 0, 255);
    EXPECT_EQ(run.port.output, Concat({SaveRequest, first, first, Data(content, 255, 45), End}));
}

TEST(PeerTransfers, EndOfASaveThatCameDamagedIsSentAgain)
{
    const auto content = Pattern(10);
    // The server asks for the end again, then its repeat request is
    // damaged on its way as well.
    PeerRun run({OkWire, OkWire, RepeatWire, {0x82, 0x00, 0xBF}});
    const auto result = run.Save(content);

    EXPECT_EQ(result.outcome, TransferOutcome::Done);
    EXPECT_EQ(result.repeatsGiven, 2);
    EXPECT_EQ(run.port.output, Concat({SaveRequest, Data(content, 0, 10), End, End, End}));
}

TEST(PeerTransfers, FailuresAreReportedAndAnOpenTransferIsCancelled)
{
    const struct {
        const char* what;
        Packets answers;
        bool echo;
        TransferOutcome outcome;
        std::vector<uint8_t> sent;
        const char* message;
        // clang-format off
    } cases[] = {
        {"no echo", {}, false, TransferOutcome::NoEcho, {0x10}, "no answer to 0x10 (expected 0xEF within a second)"},
        {"open error", {OpenErrorWire}, true, TransferOutcome::OpenError, LoadRequest,
         "the server could not open the file (ptOpenError)"},
        {"silence", {}, true, TransferOutcome::NoAnswer, LoadRequest, "the server stopped answering"},
        {"unexpected", {OkWire, Peer::Encode(ptDeleteError, {})}, true, TransferOutcome::Unexpected,
         Concat({LoadRequest, Ok, Cancel}), "unexpected answer 0x84 from the server"},
        // Our repeat request was damaged too: the server's answer to it is
        // ptRepeat, and its block cannot be had again.
        {"lost", {OkWire, {0x00, 0x01, 0x00}, RepeatWire}, true, TransferOutcome::Lost,
         Concat({LoadRequest, Ok, Repeat, Cancel}),
         "a repeat request was damaged as well, so the transfer cannot go on safely; try again"},
        // A server ends a file with ptEnd, never with a block of nothing;
        // a line of zero bytes reads as a stream of such blocks.
        {"empty block", {OkWire, DataWire({})}, true, TransferOutcome::EmptyBlock, Concat({LoadRequest, Ok, Cancel}),
         "a data packet without data came, which no server sends: is another program or device on the line?"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PeerRun run(c.answers, c.echo);
        std::vector<uint8_t> loaded;
        const auto result = run.Load(loaded);

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.Message(), c.message);
        EXPECT_EQ(run.port.output, c.sent);
        EXPECT_TRUE(loaded.empty());
    }
}

// A line that, once the request is accepted, never stops sending: no
// silence comes to end what looks like a damaged packet. The transfer is
// given up, and cancelled, within a bounded time.
TEST(PeerTransfers, LineThatNeverFallsQuietIsGivenUpOn)
{
    const auto content = Pattern(10);
    for (const bool load : {true, false}) {
        SCOPED_TRACE(load ? "load" : "save");
        PeerRun run({OkWire});
        // Without the bound a wait would not end; the test stops feeding at
        // some point, so that it fails rather than hangs.
        size_t fed = 0;
        run.port.onEmpty = [&run, &fed] {
            if (fed++ < 1'000'000)
                run.port.input.push_back(0x55);
        };
        std::vector<uint8_t> loaded;
        const auto result = load ? run.Load(loaded) : run.Save(content);

        EXPECT_EQ(result.outcome, TransferOutcome::Noise);
        EXPECT_EQ(result.Message(),
                  "bytes keep coming without a pause, which no server does: is another program or device on the line?");
        EXPECT_EQ(run.port.output,
                  Concat({load ? LoadRequest : SaveRequest, load ? Ok : Data(content, 0, 10), Cancel}));
        EXPECT_LT(fed, 10'000u);
    }
}

// A listing never exceeds the C64's 64 KB: a load of one that does not
// end is given up at its bound.
TEST(PeerTransfers, LoadPastItsBoundIsCancelled)
{
    const auto content = Pattern(765);
    const Packets blocks{OkWire, Data(content, 0, 255), Data(content, 255, 255), Data(content, 510, 255), EndWire};
    const struct {
        uint64_t mostBytes;
        TransferOutcome outcome;
        uint64_t bytes;
        std::vector<uint8_t> sent;
    } cases[] = {
        {765, TransferOutcome::Done, 765, Concat({LoadRequest, Ok, Ok, Ok, Ok})},
        {764, TransferOutcome::TooLong, 510, Concat({LoadRequest, Ok, Ok, Ok, Cancel})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mostBytes);
        PeerRun run(blocks);
        std::vector<uint8_t> loaded;
        const auto result = run.Load(loaded, c.mostBytes);

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.bytes, c.bytes);
        EXPECT_EQ(loaded.size(), c.bytes);
        EXPECT_EQ(run.port.output, c.sent);
    }
}

// The user stops the C64's side wherever it waits. A server inside a
// transfer gets ptCancel first, or it would take the next 0x10 for the C64
// breaking the transfer off; a server that is not, or that has the end of
// a save, gets nothing more.
TEST(PeerTransfers, StopEndsATransferTheServerIsInsideOfWithCancel)
{
    const auto content = Pattern(300);
    const auto first = Data(content, 0, 255);
    const auto second = Data(content, 255, 45);
    const struct {
        const char* what;
        bool load;
        bool echo;
        // The server's answers up to the wait that the stop comes in.
        Packets answers;
        // What the server sends once the stop has come.
        std::vector<uint8_t> late;
        std::vector<uint8_t> sent;
        // clang-format off
    } cases[] = {
        {"awaiting the echo", true, false, {}, {}, {0x10}},
        {"awaiting the answer to the LoadRequest, which accepts it", true, true, {}, OkWire, Concat({LoadRequest, Cancel})},
        {"awaiting the answer to the LoadRequest, which refuses it", true, true, {}, OpenErrorWire, LoadRequest},
        {"awaiting a block", true, true, {OkWire, first}, {}, Concat({LoadRequest, Ok, Ok, Cancel})},
        {"awaiting the answer to a block", false, true, {OkWire}, {}, Concat({SaveRequest, first, Cancel})},
        // The end is what stores the save: it is waited for as ever.
        {"awaiting a repeat request for the end", false, true, {OkWire, OkWire, OkWire}, RepeatWire,
         Concat({SaveRequest, first, second, End, End})},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PeerRun run(c.answers, c.echo);
        // Heard in the first wait that finds nothing to read.
        bool heard = false;
        run.peer.StopWhen([&run, &heard] {
            heard = run.port.input.empty();
            return heard;
        });
        run.port.onEmpty = [&run, &heard, late = c.late]() mutable {
            if (heard && !late.empty())
                run.port.Feed(std::exchange(late, {}));
        };
        std::vector<uint8_t> loaded;
        if (c.load)
            EXPECT_THROW(run.Load(loaded), PeerStopped);
        else
            EXPECT_THROW(run.Save(content), PeerStopped);
        EXPECT_EQ(run.port.output, c.sent);
    }
}

// Blocks that keep coming never leave a wait with nothing to read; a stop
// that came meanwhile is heard before the next block all the same.
TEST(PeerTransfers, StopIsHeardBetweenBlocksThatKeepComing)
{
    const auto content = Pattern(600);
    PeerRun run({OkWire, Data(content, 0, 255), Data(content, 255, 255), Data(content, 510, 90), EndWire});
    std::vector<uint8_t> loaded;
    run.peer.StopWhen([&loaded] { return !loaded.empty(); });
    const auto keep = [&loaded](std::span<const uint8_t> block) {
        loaded.insert(loaded.end(), block.begin(), block.end());
    };

    EXPECT_THROW(PeerTransfers(run.peer).Load(AsBytes("F"), keep, {}, UINT64_MAX), PeerStopped);
    EXPECT_EQ(loaded.size(), 255u);
    EXPECT_EQ(run.port.output, Concat({LoadRequest, Ok, Ok, Cancel}));
}

TEST(Peer, PayloadOfMoreThan255BytesIsRefusedRatherThanWrapped)
{
    EXPECT_EQ(Peer::Encode(ptLoad, std::vector<uint8_t>(255, 'A')).size(), 259u);
    EXPECT_THROW(Peer::Encode(ptLoad, std::vector<uint8_t>(256, 'A')), std::length_error);
}
