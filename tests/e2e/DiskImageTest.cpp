// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/CableSimulator.h"
#include "support/ChildProcess.h"
#include "support/ImageFixtures.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"
#include "support/UnfinishedSaves.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// The real headless server, deletes allowed, serving a folder with
// GAMES.D64 (listing.d64) in it, and the client on the cable's other end.
struct ServedImage {
    // GAMES.D64 is written before the server starts, so it is there from the first listing;
    // --allow-delete lets S: scratch a file inside the image.
    ServedImage()
    {
        served.Write("GAMES.D64", ImageFixtureBytes("listing.d64"));
        server = std::make_unique<ChildProcess>(std::vector<std::string>{TORVANE_BIN, "--headless", "--allow-delete",
                                                                         "--device", "COM1=" + cable.FirstPath(),
                                                                         "--dir", served.path().string()});
        EXPECT_TRUE(server->WaitForOutput(Printed({Waiting}))) << server->Output() << server->Errors();
    }
    ~ServedImage()
    {
        server->Signal(SIGTERM);
        EXPECT_EQ(server->Wait(), 0) << server->Errors();
    }

    // Each call replaces the previous client, so only the latest run's output can be read; 30
    // seconds is the limit for each run.
    int Client(std::vector<std::string> verb)
    {
        std::vector<std::string> argv{TORVANE_CLIENT_BIN, "--device", cable.SecondPath()};
        argv.insert(argv.end(), verb.begin(), verb.end());
        client = std::make_unique<ChildProcess>(argv);
        return client->Wait(std::chrono::seconds(30));
    }

    TempDir served;
    TempDir local;
    CableSimulator cable;
    std::unique_ptr<ChildProcess> server;
    std::unique_ptr<ChildProcess> client;
};

// The listing of the fixture image without its closing free-blocks line, so tests can append
// entries and their own free count; trailing spaces are part of each line and are compared
// exactly.
const std::string ImageListing = "0 \"TEST DISK       \" AB 2A\n"
                                 "3    \"HELLO\"            PRG  \n"
                                 "12   \"DATA\"             SEQ   \n"
                                 "1    \"SIXTEEN-CHARS-AB\" PRG  \n"
                                 "2    \"LOCKED\"           PRG< \n"
                                 "2    \"OPEN\"            *PRG  \n"
                                 "1    \"USER\"             USR  \n"
                                 "2    \"RECORDS\"          REL  \n"
                                 "1    \"GONE\"             DEL  \n"
                                 "1    \"ODD\"              ???  \n";

} // namespace

// One server serves the whole sequence, and each step relies on the state left by the one before,
// starting with entering the image.
TEST(HeadlessDiskImage, EnterListLoadSaveScratchAndLeave)
{
    ServedImage test;
    // An image file is entered with C: just like a folder.
    ASSERT_EQ(test.Client({"cmd", "C:GAMES.D64"}), 0) << test.client->Errors();
    EXPECT_EQ(test.client->Output(), "ok\n");

    ASSERT_EQ(test.Client({"dir"}), 0) << test.client->Errors();
    EXPECT_EQ(test.client->Output(), ImageListing + "639  BLOCKS FREE.       \n");

    const auto hello = (test.local.path() / "hello.prg").string();
    // The lower-case name "hello" finds HELLO in the image.
    ASSERT_EQ(test.Client({"load", "hello", hello}), 0) << test.client->Errors();
    EXPECT_EQ(test.local.Read("hello.prg"), ImageFixtureBytes("listing.d64.files/hello"));

    const auto notes = test.local.Write("notes.txt", Pattern(3000));
    ASSERT_EQ(test.Client({"save", notes.string(), "NOTES"}), 0) << test.client->Errors();
    ASSERT_EQ(test.Client({"dir"}), 0) << test.client->Errors();
    // 3000 bytes take 12 blocks of 254 bytes each (11 blocks hold only 2794), so NOTES shows as 12
    // and the free count falls from 639 to 627.
    EXPECT_EQ(test.client->Output(), ImageListing + "12   \"NOTES\"            PRG   \n627  BLOCKS FREE.       \n");
    const auto back = (test.local.path() / "back.prg").string();
    ASSERT_EQ(test.Client({"load", "notes", back}), 0) << test.client->Errors();
    EXPECT_EQ(test.local.Read("back.prg"), Pattern(3000));

    // Scratching NOTES brings back the listing and the free count exactly as they were before the
    // save.
    ASSERT_EQ(test.Client({"cmd", "S:NOTES"}), 0) << test.client->Errors();
    ASSERT_EQ(test.Client({"dir"}), 0) << test.client->Errors();
    EXPECT_EQ(test.client->Output(), ImageListing + "639  BLOCKS FREE.       \n");
    // Leaving the image returns to the served folder, where the image itself is listed as a file
    // next to "..".
    ASSERT_EQ(test.Client({"cmd", "C:.."}), 0) << test.client->Errors();
    ASSERT_EQ(test.Client({"dir"}), 0) << test.client->Errors();
    EXPECT_EQ(test.client->Output(), "0 \" KORIV TORVANE   \" V4.0\n"
                                     "0    \"..\"               DIR  \n"
                                     "689  \"GAMES.D64\"        PRG    \n"
                                     "689  BLOCKS FULL.       \n");
    // The log is checked in two halves, each a run of Action, a log line and Waiting; a listing is
    // logged as a send of "$", and names appear in lower case.
    EXPECT_TRUE(test.server->WaitForOutput(
        Printed({"Action", "Changing dir path to: games.d64", Waiting, "Action", "Sending file:$", Waiting, "Action",
                 "Sending file:hello", Waiting, "Action", "Getting file: notes", Waiting})))
        << test.server->Output();
    EXPECT_TRUE(
        test.server->WaitForOutput(Printed({"Action", "Deleting file: notes", Waiting, "Action", "Sending file:$",
                                            Waiting, "Action", "Changing dir path to: ..", Waiting})))
        << test.server->Output();
}

// A full image is answered, logged, and serving goes on.
TEST(HeadlessDiskImage, ASaveIntoAFullImageFailsAndServingGoesOn)
{
    ServedImage test;
    ASSERT_EQ(test.Client({"cmd", "C:GAMES.D64"}), 0) << test.client->Errors();
    // 640 × 254 bytes need 640 blocks, one more than the 639 free, so the save has to fail.
    const auto big = test.local.Write("big.prg", Pattern(640 * 254));
    EXPECT_EQ(test.Client({"save", big.string(), "BIG"}), 1);
    EXPECT_TRUE(
        test.server->WaitForOutput(Printed({"Action", "Getting file: big", "Disk full: big not saved", Waiting})))
        << test.server->Output();
    // The failed save leaves the image byte for byte as it was, and UnfinishedSaves finds nothing
    // left behind in the folder.
    EXPECT_EQ(test.served.Read("GAMES.D64"), ImageFixtureBytes("listing.d64"));
    EXPECT_EQ(UnfinishedSaves(test.served.path()), std::vector<std::string>{});

    // The server still answers afterwards, and the listing shows neither BIG nor any lost blocks.
    ASSERT_EQ(test.Client({"dir"}), 0) << test.client->Errors();
    EXPECT_EQ(test.client->Output(), ImageListing + "639  BLOCKS FREE.       \n");
}
