// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/Peer.h"
#include "support/DamagedReplies.h"
#include "support/PacketResponder.h"
#include "support/ServerHarness.h"
#include "support/SessionLog.h"
#include "support/TransferWire.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// The log of one session that serves a single "$" load.
const Lines ListingLog = SessionLog({"Action", "Sending file:$", Waiting});
const std::vector<uint8_t> C64Ok = Peer::Encode(ptOk, {});
const std::vector<uint8_t> C64Repeat = Peer::Encode(ptRepeat, {});

// One request for "$" against a fresh server whose directory holds ".."
// and `files` empty files, so that the image is 59 + 32 * (files + 1)
// bytes.
struct ListingRun {
    // With the image size of 59 + 32 * (files + 1) bytes, 0 files give 91 bytes, 6 files give 283
    // and 14 files give 539.
    explicit ListingRun(int files = 0)
    {
        for (int i = 0; i < files; ++i)
            h.dir.Write("file" + std::to_string(i), {});
        h.Feed(Bytes({0x10}));
        h.FeedPacket(ptLoad, AsBytes("$"));
    }

    // The C64 answers the PC's packets in turn with `replies`, then stays
    // quiet.
    void Answer(std::vector<std::vector<uint8_t>> replies)
    {
        // Each packet the PC sends draws the next reply in order. Once the replies run out, an
        // empty answer stands for silence.
        AnswerPackets(h.Port(), [replies = std::move(replies), next = size_t(0)](const PeerPacket&) mutable {
            return next < replies.size() ? replies[next++] : std::vector<uint8_t>();
        });
    }

    // A C64 that takes every block: ptOk to everything but ptEnd.
    void TakeEverything()
    {
        AnswerPackets(h.Port(),
                      [](const PeerPacket& packet) { return packet.type == ptEnd ? std::vector<uint8_t>() : C64Ok; });
    }

    // Data packets of the image from `at`, `length` bytes.
    std::vector<uint8_t> Chunk(size_t at, size_t length) const
    {
        // Slices the listing the server actually built, so the expected data packets follow its
        // real size and bytes.
        return DataWire(h.server.LastListing().subspan(at, length));
    }

    ServerHarness h;
};

} // namespace

// The image is split into chunks of up to 255 bytes. For example, 283 bytes go out as 255 and 28,
// and 539 bytes as 255, 255 and 29; 251 still fits in one chunk.
TEST(Listing, GoesOutInChunksOf255EachAskedForThenEnd)
{
    const struct {
        int files;
        size_t imageSize;
        std::vector<size_t> chunks;
    } cases[] = {
        {0, 91, {91}},
        {5, 251, {251}},
        {6, 283, {255, 28}},
        {14, 539, {255, 255, 29}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        ListingRun test(c.files);
        test.TakeEverything();
        test.h.RunUntilQuiet();

        ASSERT_EQ(test.h.server.LastListing().size(), c.imageSize);
        auto wire = Concat({{0xEF}, OkWire});
        size_t at = 0;
        for (const size_t length : c.chunks) {
            wire = Concat({wire, test.Chunk(at, length)});
            at += length;
        }
        // The wire holds the echo, OkWire for the request, one data packet per chunk, then EndWire
        // once the last chunk is answered.
        EXPECT_EQ(test.h.Port().output, Concat({wire, EndWire}));
        EXPECT_EQ(test.h.op.log, ListingLog);
        EXPECT_EQ(test.h.op.statuses,
                  (Lines{StatusText("Waiting..."), StatusText("Sending directory..."), StatusText("Waiting...")}));
        // The listing leaves the bar alone.
        EXPECT_EQ(test.h.op.progress, (std::vector<int>{0, 0}));
        EXPECT_FALSE(test.h.op.progressEnabled);
        EXPECT_EQ(test.h.server.CurrentState(), ssWaitCommand);
    }
}

// Whichever of the three stop packets follows the Ok for the first chunk, nothing more goes out
// after that chunk: no second chunk and no EndWire. The server is back waiting for a command.
TEST(Listing, EndCancelOrAttentionAfterAChunkStopsIt)
{
    for (const uint8_t stop : {ptEnd, ptCancel, ptAttention}) {
        SCOPED_TRACE(int(stop));
        ListingRun test(6);
        test.Answer({C64Ok, Peer::Encode(stop, {})});
        test.h.RunUntilQuiet();

        EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, test.Chunk(0, 255)}));
        EXPECT_EQ(test.h.op.log, ListingLog);
        EXPECT_EQ(test.h.server.CurrentState(), ssWaitCommand);
    }
}

TEST(Listing, RepeatSendsTheOkOrTheChunkAgain)
{
    ListingRun test(6);
    // The replies play out as follows. The ptRepeat to OkWire draws OkWire again, and the ptOk
    // then draws chunk 0. The next ptRepeat resends chunk 0, the next ptOk sends the 28-byte rest,
    // and the last ptOk draws EndWire.
    test.Answer({C64Repeat, C64Ok, C64Repeat, C64Ok, C64Ok});
    test.h.RunUntilQuiet();

    const auto first = test.Chunk(0, 255);
    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, OkWire, first, first, test.Chunk(255, 28), EndWire}));
    EXPECT_EQ(test.h.op.log, ListingLog);
}

TEST(Listing, DamagedReplyIsAskedForAgain)
{
    for (const auto& damaged : DamagedOks()) {
        ListingRun test;
        test.Answer({C64Ok, damaged, C64Ok});
        test.h.RunUntilQuiet();

        // A damaged reply to the single 91-byte chunk is answered RepeatWire rather than the chunk
        // again. The C64's ptOk that follows then draws EndWire.
        EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, test.Chunk(0, 91), RepeatWire, EndWire}));
        EXPECT_EQ(test.h.op.log, ListingLog);
    }
}
