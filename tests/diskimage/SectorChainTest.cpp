// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/SectorChain.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane {
namespace {

using test::EntryNamed;
using test::ImageFixtureBytes;
using test::OpenImageFixture;

// Each row pairs a fixture entry with the file the tools stored under it, kept in the fixture's
// .files folder.
TEST(SectorChain, EveryFileTheToolsStoredReadsBackWhole)
{
    struct Case {
        std::string image;
        std::string entry;
        std::string file;
    };
    const Case cases[] = {
        {"listing.d64", "HELLO", "hello"},
        {"listing.d64", "DATA", "data"},
        {"listing.d64", "SIXTEEN-CHARS-AB", "sixteen"},
        {"listing.d64", "LOCKED", "locked"},
        {"listing.d64", "OPEN", "open"},
        {"listing.d64", "USER", "user"},
        {"listing.d64", "RECORDS", "records"},
        {"listing.d64", "GONE", "gone"},
        {"listing.d64", "ODD", "odd"},
        {"full-directory.d64", "FILE143", "one"},
        {"forty-tracks.d64", "FAR", "far"},
        {"two-sides.d71", "HUGE", "huge.prg"},
        {"two-sides.d71", "SMALL", "small.prg"},
        {"listing.d81", "FIRST", "first"},
        {"listing.d81", "BLOCKS200", "blocks200"},
        {"full-directory.d81", "FILE295", "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image + ": " + c.entry);
        const DiskImage image = OpenImageFixture(c.image);
        // The chain is followed from the start sector that the directory entry records.
        const ChainWalk chain = WalkChain(image, EntryNamed(image, c.entry).start);
        const auto expected = ImageFixtureBytes(c.image + ".files/" + c.file);
        // A broken chain would give partial data, so completeness is checked first.
        ASSERT_TRUE(chain.complete);
        EXPECT_EQ(ChainData(image, chain), expected);
        // The length must agree with the data that ChainData gives.
        EXPECT_EQ(ChainDataLength(image, chain), expected.size());
    }
}

// These checks make sure the layout cases are reached: a start past track 35 means the D71's
// second side and a 40-track D64's extra tracks are read, and BLOCKS200 is a file of 200 blocks.
TEST(SectorChain, TheFixturesReachWhereTheTestsNeedThem)
{
    const DiskImage d71 = OpenImageFixture("two-sides.d71");
    EXPECT_GT(EntryNamed(d71, "SMALL").start.track, 35);
    const DiskImage forty = OpenImageFixture("forty-tracks.d64");
    EXPECT_GT(EntryNamed(forty, "FAR").start.track, 35);
    EXPECT_EQ(EntryNamed(OpenImageFixture("listing.d81"), "BLOCKS200").blocks, 200);
}

// HELLO holds 600 bytes in three sectors; its links are bent elsewhere.
TEST(SectorChain, ALinkOffTheDiskIntoTheBamOrBackIsABreak)
{
    struct Case {
        std::string what;
        size_t sector; // whose link is bent: 0, 1 or 2
        TrackSector link;
        // The number of sectors the walk collects before it stops at the break.
        size_t sectorsMet;
    };
    const DiskImage original = OpenImageFixture("listing.d64");
    const ChainWalk hello = WalkChain(original, EntryNamed(original, "HELLO").start);
    ASSERT_EQ(hello.sectors.size(), 3u);
    // Track 18 has 19 sectors and track 17 has 21, so 18/19 and 17/21 each lie one past their
    // track's end. A link back to itself or to an earlier sector forms a loop, and the walk stops
    // there.
    const Case cases[] = {
        {"a track beyond the disk", 0, {36, 0}, 1},
        {"a sector beyond its track", 1, {17, 21}, 2},
        {"a sector beyond the directory track", 0, {18, 19}, 1},
        {"the BAM", 0, {18, 0}, 1},
        {"itself", 0, hello.sectors[0], 1},
        {"the first from the last", 2, hello.sectors[0], 3},
        {"the second from the last", 2, hello.sectors[1], 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row bends a fresh copy, so the links of `original` stay intact for the rows after
        // it.
        DiskImage image = original;
        const auto sector = image.SectorAt(hello.sectors[c.sector]);
        sector[0] = c.link.track;
        sector[1] = c.link.sector;
        const ChainWalk chain = WalkChain(image, hello.sectors[0]);
        EXPECT_FALSE(chain.complete);
        EXPECT_EQ(chain.sectors.size(), c.sectorsMet);
    }
}

TEST(SectorChain, AnEmptyFileTakesOneSector)
{
    // A file of zero bytes still takes one sector; 254 bytes fill it exactly, and 255 need a
    // second.
    EXPECT_EQ(BlocksFor(0), 1u);
    EXPECT_EQ(BlocksFor(254), 1u);
    EXPECT_EQ(BlocksFor(255), 2u);
}

} // namespace
} // namespace torvane
