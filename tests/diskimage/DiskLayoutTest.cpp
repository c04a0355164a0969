// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/DiskImage.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane {
namespace {

TEST(DiskLayout, AnImageIsKnownByItsExtensionInAnyCaseAndItsSize)
{
    struct Case {
        std::string name;
        uint64_t size;
        const DiskFamily* family; // null: no image
        uint8_t tracks = 0;
        bool errorBytes = false;
    };
    // The first eight rows are the four sizes that open an image, each with and without error
    // bytes. The rest give no image: a size one byte off, a size of the other family, or a name
    // whose extension is not the image's last one. Since 174848 is a size that D64 accepts, the
    // rows with that size and no image can only fail in FamilyOfFileName.
    const Case cases[] = {
        {"GAMES.D64", 174848, &D64Family(), 35, false},
        {"games.d64", 175531, &D64Family(), 35, true},
        {"x.D64", 196608, &D64Family(), 40, false},
        {"x.d64", 197376, &D64Family(), 40, true},
        {"side.D71", 349696, &D71Family(), 70, false},
        {"side.d71", 351062, &D71Family(), 70, true},
        {"big.d81", 819200, &D81Family(), 80, false},
        {"BIG.D81", 822400, &D81Family(), 80, true},
        {"short.d64", 174847, nullptr},
        {"long.d64", 174849, nullptr},
        {"d64 as d81.d81", 174848, nullptr},
        {"d81 as d64.d64", 819200, nullptr},
        {"plain.prg", 174848, nullptr},
        {"nodot-d64", 174848, nullptr},
        {"kept.d64.bak", 174848, nullptr},
        {".d64", 174848, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " of " + std::to_string(c.size) + " bytes");
        const DiskFamily* family = FamilyOfFileName(c.name);
        // ShapeOfSize depends on the family, so a D64 size under a .d81 name finds no shape. With
        // no family there is nothing to ask, and the shape stays empty.
        const auto shape = family ? ShapeOfSize(*family, c.size) : std::nullopt;
        // ASSERT stops the whole loop at the first row where an image is found that should not be,
        // or the reverse; SCOPED_TRACE names that row.
        ASSERT_EQ(shape.has_value(), c.family != nullptr);
        if (!shape)
            continue;
        // A row only reaches here with a shape, so family is not null.
        EXPECT_EQ(family, c.family);
        EXPECT_EQ(shape->tracks, c.tracks);
        EXPECT_EQ(shape->errorBytes, c.errorBytes);
    }
}

// The first D64 zone holds 21 sectors a track, so track 18 starts at 17 * 21 * 256 = 0x16500, and
// 18/18 is its last sector. A D71's track 53 starts after all 683 sectors of side one plus side
// two's first 357, so 1040 * 256 = 0x41000. A D81 has 40 sectors a track, so track 40 starts at 39
// * 40 * 256 = 0x61800.
TEST(DiskLayout, SectorsLieTrackAfterTrackInTheDrivesZones)
{
    struct Case {
        const DiskFamily* family;
        size_t size;
        TrackSector place;
        size_t offset; // None for a sector the image lacks
    };
    // SIZE_MAX is never a real offset, so it can mark a sector the image lacks.
    constexpr size_t None = SIZE_MAX;
    // Rows on either side of each zone's last sector pin its count: 1/20 lies in the image and
    // 1/21 does not. Track 0 is never a place. With 768 error bytes (197376 - 196608) the last
    // sector stays at 196608 - 256, so the error bytes come after all sector data.
    const Case cases[] = {
        {&D64Family(), 174848, {1, 0}, 0},
        {&D64Family(), 174848, {1, 20}, 20 * 256},
        {&D64Family(), 174848, {1, 21}, None},
        {&D64Family(), 174848, {18, 0}, 0x16500},
        {&D64Family(), 174848, {18, 18}, 0x16500 + 18 * 256},
        {&D64Family(), 174848, {18, 19}, None},
        {&D64Family(), 174848, {35, 16}, 174848 - 256},
        {&D64Family(), 174848, {36, 0}, None},
        {&D64Family(), 174848, {0, 0}, None},
        {&D64Family(), 196608, {40, 16}, 196608 - 256},
        {&D64Family(), 197376, {40, 16}, 196608 - 256},
        {&D71Family(), 349696, {36, 0}, 683 * 256},
        {&D71Family(), 349696, {53, 0}, 0x41000},
        {&D71Family(), 349696, {70, 16}, 349696 - 256},
        {&D71Family(), 349696, {71, 0}, None},
        {&D81Family(), 819200, {40, 0}, 0x61800},
        {&D81Family(), 819200, {80, 39}, 819200 - 256},
        {&D81Family(), 819200, {1, 40}, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family->extension) + " " + std::to_string(c.place.track) + "/" +
                     std::to_string(c.place.sector));
        // A blank BAM holds together.
        const auto image = DiskImage::Open(*c.family, std::vector<uint8_t>(c.size));
        ASSERT_TRUE(image);
        // Holds and SectorAt must agree, because SectorAt is only asked for places that Holds
        // accepts.
        ASSERT_EQ(image->Holds(c.place), c.offset != None);
        if (c.offset != None) {
            // The offset is found as the distance of SectorAt's span from the start of the image's
            // bytes.
            EXPECT_EQ(size_t(image->SectorAt(c.place).data() - image->Bytes().data()), c.offset);
        }
    }
}

} // namespace
} // namespace torvane
