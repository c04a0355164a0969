// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/Bam.h"
#include "diskimage/ImageChanges.h"
#include "link/SystemError.h"
#include "server/ListingImage.h"
#include "server/LoadRun.h"
#include "server/hostfs/HostCalls.h"
#include "support/CommandWire.h"
#include "support/ImageFixtures.h"
#include "support/UnfinishedSaves.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// A load, a listing or a save in GAMES.D64, the current folder, a copy of
// `fixture`.
struct ImageRun : LoadRun {
    // The image is written under an upper-case name and entered by its lower-case one. The
    // expected 0 from ChangeDirectory means the lower-case name finds it, so each run's loads,
    // listings and saves go into the image as the current folder.
    explicit ImageRun(const std::string& fixture = "listing.d64")
    {
        h.dir.Write("GAMES.D64", ImageFixtureBytes(fixture));
        EXPECT_EQ(h.files.ChangeDirectory("games.d64"), 0);
    }

    // Feeds 0x10 to open a transaction, then a ptSave packet whose payload is the name's bytes
    // exactly as given.
    void RequestSave(std::string_view name)
    {
        h.Feed(Bytes({0x10}));
        h.FeedPacket(ptSave, AsBytes(name));
    }

    // A C64 that sends `packets` in turn, the next one each time the PC
    // has sent a packet, then falls silent; a ptError ends the save for it.
    void SendInTurn(std::vector<std::vector<uint8_t>> packets)
    {
        AnswerPackets(h.Port(), [packets = std::move(packets), next = size_t(0)](const PeerPacket& packet) mutable {
            // Once the PC has sent ptError the C64 falls silent, even with packets left. The
            // blocks after a refused save therefore never reach the server.
            if (packet.type == ptError)
                next = packets.size();
            return next < packets.size() ? packets[next++] : std::vector<uint8_t>();
        });
    }

    // Reads the image file back from the temporary folder, so a test sees exactly what the server
    // wrote there, or that it wrote nothing.
    std::vector<uint8_t> Image() const { return h.dir.Read("GAMES.D64"); }

    // Parses the stored bytes as a D64-family image, so a test can look up entries and follow
    // their block chains.
    DiskImage Opened() const { return *DiskImage::Open(D64Family(), Image()); }
};

// Splits `content` into data packets of 255 bytes, the last one shorter. For example, 700 bytes
// give packets of 255, 255 and 190, and 765 bytes give three of 255. Empty content gives no
// packets.
std::vector<std::vector<uint8_t>> Blocks(const std::vector<uint8_t>& content)
{
    std::vector<std::vector<uint8_t>> blocks;
    for (size_t at = 0; at < content.size(); at += 255)
        blocks.push_back(DataWire(std::span(content).subspan(at, std::min<size_t>(255, content.size() - at))));
    return blocks;
}

} // namespace

// "D*" is a pattern; in listing.d64 it picks DATA. The wire carries that entry's bytes, which
// equal the fixture's extracted copy, and the log names it in lower case.
TEST(ImageTransfer, ALoadSendsTheFileAsAFileIsSent)
{
    ImageRun run;
    run.Request("D*");
    run.TakeEverything();
    run.h.RunUntilQuiet();
    EXPECT_EQ(run.h.Port().output, WholeLoad(ImageFixtureBytes("listing.d64.files/data")));
    EXPECT_EQ(run.h.op.log, LoadLog("data"));
}

// These bytes are not the stored HELLO, so no entry matches and only the echo and OpenErrorWire go
// out. The log still shows the name as hello.
TEST(ImageTransfer, ANameInTheOtherLetterRangeIsAnotherName)
{
    ImageRun run;
    run.Request("\xC8\xC5\xCC\xCC\xCF"); // HELLO shifted
    run.h.RunUntilQuiet();
    EXPECT_EQ(run.h.Port().output, Concat({{0xEF}, OpenErrorWire}));
    EXPECT_EQ(run.h.op.log, LoadLog("hello"));
}

// The "$" listing equals a ListingImage built from the current folder, which is the image. The
// listing therefore comes from the image's own directory, not from the host folder that holds it.
TEST(ImageTransfer, TheListingIsTheImagesOwn)
{
    ImageRun run;
    run.Request("$");
    run.TakeEverything();
    run.h.RunUntilQuiet();
    ListingImage expected;
    ASSERT_EQ(expected.BuildListing(*run.h.files.CurrentFolder()), 0);
    EXPECT_EQ(run.h.Port().output, WholeLoad({expected.Image().begin(), expected.Image().end()}));
    EXPECT_EQ(run.h.op.log, LoadLog("$"));
}

// The image is overwritten after it was entered, so the folder the server stands in no longer
// parses. Both requests get OpenErrorWire. Only the listing logs a "Cannot read" line, and the
// second request is still served.
TEST(ImageTransfer, AnImageThatWentBadIsAnsweredAsAFolderThatCannotBeRead)
{
    ImageRun run;
    run.h.dir.Write("GAMES.D64", Pattern(1000));
    run.Request("$");
    run.Request("HELLO");
    run.h.RunUntilQuiet();
    EXPECT_EQ(run.h.Port().output, Concat({{0xEF}, OpenErrorWire, {0xEF}, OpenErrorWire}));
    EXPECT_EQ(run.h.op.log, SessionLog({"Action", "Sending file:$", "Cannot read $: " + SystemErrorText(HostNotFound),
                                        Waiting, "Action", "Sending file:hello", Waiting}));
}

TEST(ImageTransfer, ASaveIsStoredWhenTheC64EndsIt)
{
    ImageRun run;
    const auto content = Pattern(700);
    auto packets = Blocks(content);
    packets.push_back(Peer::Encode(ptEnd, {}));
    run.RequestSave("NOTES");
    run.SendInTurn(packets);
    run.h.RunUntilQuiet();

    // There are four OkWire: one accepts the request and one answers each of the three blocks. The
    // ptEnd that follows draws nothing more in the output.
    EXPECT_EQ(run.h.Port().output, Concat({{0xEF}, OkWire, OkWire, OkWire, OkWire}));
    EXPECT_EQ(run.h.op.log, SessionLog({"Action", "Getting file: notes", Waiting}));
    const DiskImage image = run.Opened();
    EXPECT_EQ(ChainData(image, WalkChain(image, EntryNamed(image, "NOTES").start)), content);
    EXPECT_EQ(UnfinishedSaves(run.h.dir.path()), std::vector<std::string>{});
}

// A full image is an ordinary event: the block that does not fit is
// answered ptError, the image stays as it was, and serving goes on.
TEST(ImageTransfer, ABlockThatDoesNotFitIsADiskFullAndServingGoesOn)
{
    ImageRun run;
    DiskImage almostFull = run.Opened();
    // Filling all but two data sectors with 254-byte sectors leaves 508 bytes of room, fewer than
    // the 765 sent below.
    ASSERT_EQ(SaveFile(almostFull, "FILLER", std::vector<uint8_t>((DataSectorsFree(almostFull) - 2) * 254)),
              SaveResult::Saved);
    run.h.dir.Write("GAMES.D64", almostFull.Bytes());
    auto packets = Blocks(Pattern(765));
    packets.push_back(Peer::Encode(ptEnd, {}));
    run.RequestSave("NOTES");
    run.SendInTurn(packets);
    run.h.RunUntilQuiet();

    // The first two blocks are answered OkWire and the third ErrorWire. After that, SendInTurn
    // sends nothing more. The image on disk keeps the bytes it had before the save, and no partial
    // file is left beside it.
    EXPECT_EQ(run.h.Port().output, Concat({{0xEF}, OkWire, OkWire, ErrorWire}));
    EXPECT_EQ(run.h.op.log, SessionLog({"Action", "Getting file: notes", "Disk full: notes not saved", Waiting}));
    EXPECT_EQ(run.h.server.CurrentState(), ssWaitCommand);
    EXPECT_EQ(run.Image(), almostFull.Bytes());
    EXPECT_EQ(UnfinishedSaves(run.h.dir.path()), std::vector<std::string>{});
}

// full-directory.d64 holds 144 entries. The save is refused at the request itself: no data packet
// is asked for, no "Disk full" line is logged, and the image stays byte for byte as the fixture.
TEST(ImageTransfer, ASaveWithNoSlotLeftIsRefusedAtTheRequest)
{
    ImageRun run("full-directory.d64");
    run.RequestSave("NOTES");
    run.h.RunUntilQuiet();
    EXPECT_EQ(run.h.Port().output, Concat({{0xEF}, OpenErrorWire}));
    EXPECT_EQ(run.h.op.log, SessionLog({"Action", "Getting file: notes", Waiting}));
    EXPECT_EQ(run.Image(), ImageFixtureBytes("full-directory.d64"));
}

// However the C64 or the user ends a save before its ptEnd, the image is
// as it was and nothing is left beside it.
TEST(ImageTransfer, ASaveEndedBeforeItsEndLeavesTheImageAsItWas)
{
    const auto content = Pattern(765);
    const auto blocks = Blocks(content);
    const std::vector<std::pair<std::string, std::vector<std::vector<uint8_t>>>> endings{
        {"cancelled at once", {Peer::Encode(ptCancel, {})}},
        {"cancelled after a block", {blocks[0], Peer::Encode(ptCancel, {})}},
        {"cancelled after two", {blocks[0], blocks[1], Peer::Encode(ptCancel, {})}},
        {"a new transaction after a block", {blocks[0], {ptAttention}}},
        {"the C64 falls silent after two, then Quit", {blocks[0], blocks[1]}},
    };
    // Each ending gets a fresh ImageRun, so no save state or image change carries over from one
    // case to the next.
    for (const auto& [what, packets] : endings) {
        SCOPED_TRACE(what);
        ImageRun run;
        run.RequestSave("NOTES");
        run.SendInTurn(packets);
        run.h.RunUntilQuiet();
        // Each ending leaves the fixture's bytes, no unfinished save file in the folder, and no
        // open transfer.
        EXPECT_EQ(run.Image(), ImageFixtureBytes("listing.d64"));
        EXPECT_EQ(UnfinishedSaves(run.h.dir.path()), std::vector<std::string>{});
        EXPECT_FALSE(run.h.server.TransferOpen());
    }
}
