// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/Bam.h"
#include "diskimage/ImageChanges.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace torvane {
namespace {

using test::EntryNamed;
using test::OpenImageFixture;

TEST(Bam, BlocksFreeAddTheCountsWithoutTheDirectoryTracks)
{
    struct Case {
        std::string image;
        uint32_t blocksFree;
    };
    const Case cases[] = {
        {"listing.d64", 664 - 25},
        {"full-directory.d64", 664 - 144},
        // The Speed DOS tracks beyond 35 are not the 1541's.
        {"forty-tracks.d64", 664},
        // cbmconvert puts data on track 53 beside the BAM as well: 18
        // sectors more than a 1571 has free.
        {"two-sides.d71", 1328 + 18 - 709 - 20},
        {"listing.d81", 3160 - 4 - 200},
        {"full-directory.d81", 3160 - 296},
    };
    for (const Case& c : cases) {
        const DiskImage image = OpenImageFixture(c.image);
        EXPECT_EQ(BlocksFree(image), c.blocksFree) << c.image;
        EXPECT_EQ(DataSectorsFree(image), c.blocksFree) << c.image;
    }
}

TEST(Bam, ATrackCountingMoreFreeSectorsThanItHasDoesNotOpen)
{
    auto bytes = test::ImageFixtureBytes("listing.d64");
    bytes[0x16500 + 4 * 17] = 22; // track 17 has 21 sectors
    EXPECT_FALSE(DiskImage::Open(D64Family(), bytes));
    bytes[0x16500 + 4 * 17] = 21;
    EXPECT_TRUE(DiskImage::Open(D64Family(), bytes));
}

// A file as large as the free space takes all of it, and never the
// tracks that hold the directory and the BAM.
TEST(Bam, FilesFillEveryTrackButTheDirectoryTracks)
{
    for (const std::string name : {"listing.d64", "two-sides.d71", "listing.d81"}) {
        SCOPED_TRACE(name);
        DiskImage image = OpenImageFixture(name);
        const std::vector<uint8_t> data(DataSectorsFree(image) * ChainDataPerSector, 0x5A);
        ASSERT_EQ(SaveFile(image, "FILLER", data), SaveResult::Saved);
        EXPECT_EQ(BlocksFree(image), 0u);
        const ChainWalk chain = WalkChain(image, EntryNamed(image, "FILLER").start);
        ASSERT_TRUE(chain.complete);
        for (const TrackSector sector : chain.sectors) {
            ASSERT_EQ(std::ranges::count(image.Family().reservedTracks, sector.track), 0) << int(sector.track);
            ASSERT_FALSE(IsSectorFree(image, sector));
        }
    }
}

// The 1541 starts a file next to the directory track and steps 10 sectors
// on along a track; listing.d64's files lie on the first tracks.
TEST(Bam, AFileStartsBesideTheDirectoryAndStepsByTheInterleave)
{
    DiskImage image = OpenImageFixture("listing.d64");
    ASSERT_EQ(SaveFile(image, "NEAR", std::vector<uint8_t>(30 * ChainDataPerSector)), SaveResult::Saved);
    const auto sectors = WalkChain(image, EntryNamed(image, "NEAR").start).sectors;
    ASSERT_EQ(sectors.size(), 30u);
    const std::vector<uint8_t> track17Order{0, 10, 20, 9, 19, 8, 18, 7, 17, 6, 16, 5, 15, 4, 14, 3, 13, 2, 12, 1, 11};
    for (size_t i = 0; i < track17Order.size(); ++i)
        EXPECT_EQ(sectors[i], (TrackSector{17, track17Order[i]})) << i;
    for (size_t i = track17Order.size(); i < sectors.size(); ++i)
        EXPECT_EQ(sectors[i].track, 19) << i;
}

TEST(Bam, ASectorGivenBackIsCountedOnce)
{
    DiskImage image = OpenImageFixture("listing.d64");
    const TrackSector used = EntryNamed(image, "HELLO").start;
    const uint32_t before = BlocksFree(image);
    ReleaseSector(image, used);
    ReleaseSector(image, used);
    EXPECT_TRUE(IsSectorFree(image, used));
    EXPECT_EQ(BlocksFree(image), before + 1);
}

} // namespace
} // namespace torvane
