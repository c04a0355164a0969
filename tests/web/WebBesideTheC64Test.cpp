// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/LoadRun.h"
#include "server/OperatorFanOut.h"
#include "server/ServedBesideOthers.h"
#include "support/TransferWire.h"
#include "web/Json.h"
#include "web/ServerWatch.h"
#include "web/WebFiles.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// The C64's server and the page's files over one served folder; the
// server tells the page's watcher what it does, beside the recording
// operator.
struct BesideTheC64 {
    // Members are initialised in declaration order: fanOut uses test and watch above it, server
    // uses fanOut, and files uses settings and stopping. Reordering them would hand over
    // unconstructed members. fanOut passes each operator call both to the recording operator and
    // to the watcher.
    BesideTheC64()
        : fanOut(test.h.op.All(), &watch), server(fanOut.Combined(), test.h.link, test.h.packets, test.h.files)
    {
    }

    std::string Read(const std::string& name) const
    {
        // Reads through the test's directory, where the served folder is "served", so it sees the
        // same files as the server.
        const auto bytes = test.h.dir.Read("served/" + name);
        return {bytes.begin(), bytes.end()};
    }
    void Upload(const std::string& name, const std::string& content)
    {
        // The upload goes through WebFiles as the page's would. An ASSERT failing here returns
        // only from this helper, not from the test.
        WebOutcome outcome;
        auto upload = files.StartUpload("/", name, true, outcome);
        ASSERT_TRUE(upload) << outcome.reason;
        ASSERT_TRUE(upload->Write(content));
        ASSERT_TRUE(upload->Finish().Ok());
    }

    ServedBesideOthers test;
    ServerWatch watch;
    OperatorFanOut fanOut;
    Server server;
    // Points WebFiles at test.served, the folder the server serves.
    ServerSettings settings{{}, {}, test.served.string()};
    std::atomic<bool> stopping{false};
    WebFiles files{settings, stopping};
};

} // namespace

// As two programs on the PC: a load keeps reading the file it opened,
// whatever the page does to its name meanwhile.
TEST(WebBesideTheC64, ALoadInFlightKeepsReadingWhatItOpened)
{
    BesideTheC64 both;
    const auto old = Pattern(2000);
    both.test.h.dir.Write("served/game.prg", old);
    bool changed = false;
    // The server's first data packet triggers the page's delete and re-upload, once. Every packet
    // except the end is answered with ok, and the end gets no answer.
    AnswerPackets(both.test.h.Port(), [&](const PeerPacket& packet) {
        if (packet.type == ptData && !changed) {
            changed = true;
            EXPECT_TRUE(both.files.Delete("/", "game.prg", false).Ok());
            both.Upload("game.prg", "the page's");
        }
        return packet.type == ptEnd ? std::vector<uint8_t>() : Peer::Encode(ptOk, {});
    });
    both.test.Request(ptLoad, "game.prg");
    both.server.Start();

    EXPECT_TRUE(changed);
    const auto& out = both.test.h.Port().output;
    // The C64 received the whole old content, although the name was deleted and re-uploaded
    // mid-load, while the folder now holds the page's file.
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), WholeLoad(old));
    EXPECT_EQ(both.Read("game.prg"), "the page's");
    // The page watched it go, block by block, to its end.
    const std::string transfers = both.watch.Transfers().Json();
    // No transfer is current, and the recent load counted all 2000 bytes of a 2000-byte file.
    EXPECT_NE(
        transfers.find(R"({"current":null,"recent":[{"direction":"load","name":"game.prg","bytes":2000,"size":2000,)"),
        std::string::npos)
        << transfers;
    EXPECT_NE(transfers.find(R"("outcome":"done")"), std::string::npos);
}

// A save in flight replaces the file only at its end: what the page put
// there meanwhile stands until then, and the save's content after.
TEST(WebBesideTheC64, ASaveInFlightReplacesTheFileOnlyAtItsEnd)
{
    BesideTheC64 both;
    both.test.h.dir.Write("served/data.bin", AsBytes("old"));
    std::string duringSave;
    // `sent` marks the first ok. At that ok the page uploads and reads the file back, then the
    // C64's data is answered. Later oks get the end, and any other packet gets no answer.
    AnswerPackets(both.test.h.Port(), [&, sent = false](const PeerPacket& packet) mutable {
        if (packet.type != ptOk)
            return std::vector<uint8_t>();
        if (!std::exchange(sent, true)) {
            both.Upload("data.bin", "the page's");
            duringSave = both.Read("data.bin");
            return Peer::Encode(ptData, AsBytes("the C64's"));
        }
        return Peer::Encode(ptEnd, {});
    });
    both.test.Request(ptSave, "data.bin");
    both.server.Start();

    // Mid-save the page's content stood in place; only after the end does the save's content
    // replace it.
    EXPECT_EQ(duringSave, "the page's");
    EXPECT_EQ(both.Read("data.bin"), "the C64's");
    // 9 bytes is the length of "the C64's".
    EXPECT_NE(both.watch.Transfers().Json().find(R"("direction":"save","name":"data.bin","bytes":9,"size":0,)"),
              std::string::npos);
}

TEST(WebBesideTheC64, TheWatcherSeesTheLogAndReasonsAfterTheFrontEnd)
{
    BesideTheC64 both;
    both.test.Request(ptLoad, "nosuch.prg");
    both.server.Start();
    const auto batch = both.watch.Feed().After(0, std::chrono::milliseconds(0));
    std::vector<std::string> seen;
    for (const auto& event : batch.events)
        seen.push_back(event.kind + " " + event.data);
    std::vector<std::string> expected;
    // The expected order comes from the recording operator's log: each line as a log event, with
    // the reason right after its "Sending file:" line. The watcher must see the same order the
    // operator did.
    for (const auto& line : both.test.h.op.log) {
        expected.push_back("log " + JsonObject().Add("text", line).Text());
        if (line == "Sending file:nosuch.prg")
            expected.push_back("reason " +
                               JsonObject().Add("text", "nosuch.prg not sent: No such file or directory").Text());
    }
    std::vector<std::string> logAndReasons;
    // Status events are dropped here; the latest status is checked on its own against the
    // operator's last one.
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(logAndReasons),
                 [](const std::string& event) { return !event.starts_with("status"); });
    EXPECT_EQ(logAndReasons, expected);
    EXPECT_EQ(both.watch.Status(), both.test.h.op.statuses.back());
}
