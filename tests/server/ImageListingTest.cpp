// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ListingImage.h"
#include "support/ByteLiterals.h"
#include "support/ServedImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace torvane;
using namespace torvane::test;

namespace {

using Lines = std::vector<std::pair<uint16_t, std::string>>;

// A listing as the C64 loads it: a BASIC program at 0x0401 of `lines`.
std::vector<uint8_t> Program(const Lines& lines)
{
    std::vector<uint8_t> bytes{0x01, 0x04};
    for (const auto& [number, text] : lines) {
        bytes.insert(bytes.end(), {0x01, 0x01, uint8_t(number & 0xFF), uint8_t(number >> 8)});
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0x00);
    }
    bytes.insert(bytes.end(), {0x00, 0x00});
    return bytes;
}

std::vector<uint8_t> ListingOf(const ServedImage& image)
{
    ListingImage listing;
    EXPECT_EQ(listing.BuildListing(image.Folder()), 0);
    return {listing.Image().begin(), listing.Image().end()};
}

const std::string BlocksFreeText = " BLOCKS FREE.       ";

// The header of make-disk-images.sh's full directories, then their
// entries FILE000 onwards, each of one block.
Lines FullDirectory(const std::string& dosType, int entries, uint16_t blocksFree)
{
    Lines lines{{0, "\x12\"FULL DIRECTORY\xA0\xA0\" FD " + dosType}};
    for (int i = 0; i < entries; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d", i);
        lines.emplace_back(1, std::string("   \"FILE") + name + "\"          PRG  ");
    }
    lines.emplace_back(blocksFree, BlocksFreeText);
    return lines;
}

} // namespace

// Each type, a name with 0xA0 inside, a name of 16 characters, a locked
// and an open file, a type byte of no known type, a disk name with 0xA0
// inside: bytes as stored, without conversion.
TEST(ImageListing, ShowsTheDiskAsItsDriveDoes)
{
    const Lines expected{
        {0, "\x12\"TEST\xA0"
            "DISK\xA0\xA0\xA0\xA0\xA0\xA0\xA0\" AB 2A"},
        {3, "   \"HELLO\"            PRG  "},
        {12, "  \"DATA\"             SEQ   "},
        {1, "   \"SIXTEEN-CHARS-AB\" PRG  "},
        {2, "   \"LOCKED\"           PRG< "},
        {2, "   \"OPEN\"            *PRG  "},
        {1, "   \"USER\"             USR  "},
        {2, "   \"RECORDS\"          REL  "},
        {1, "   \"GONE\"             DEL  "},
        {1, "   \"ODD\"              \?\?\?  "},
        {639, BlocksFreeText},
    };
    EXPECT_EQ(ListingOf(ServedImage("listing.d64")), Program(expected));
}

TEST(ImageListing, AFullD64DirectoryShowsAll144Entries)
{
    EXPECT_EQ(ListingOf(ServedImage("full-directory.d64")), Program(FullDirectory("2A", 144, 520)));
}

TEST(ImageListing, AFullD81DirectoryShowsAll296Entries)
{
    EXPECT_EQ(ListingOf(ServedImage("full-directory.d81", "FULL.D81")), Program(FullDirectory("3D", 296, 2864)));
}

// The second side's free counts count; track 53 does not.
TEST(ImageListing, AD71CountsBothSides)
{
    const Lines expected{
        {0, "\x12\"CBMCONVERT   2.0\" 98 2A"},
        {709, " \"HUGE\"             PRG    "},
        {20, "  \"SMALL\"            PRG   "},
        {617, BlocksFreeText},
    };
    EXPECT_EQ(ListingOf(ServedImage("two-sides.d71", "SIDES.D71")), Program(expected));
}

TEST(ImageListing, AD81ShowsItsHeaderFromTrack40)
{
    const Lines expected{
        {0, "\x12\"EIGHTY TRACKS\xA0\xA0\xA0\" 81 3D"},
        {4, "   \"FIRST\"            PRG  "},
        {200, " \"BLOCKS200\"        PRG    "},
        {2956, BlocksFreeText},
    };
    EXPECT_EQ(ListingOf(ServedImage("listing.d81", "BIG.D81")), Program(expected));
}

TEST(ImageListing, AFileThatHoldsNoImageCannotBeListed)
{
    ServedImage image("listing.d64");
    image.dir.Write(image.name, std::vector<uint8_t>(1000));
    ListingImage listing;
    EXPECT_NE(listing.BuildListing(image.Folder()), 0);
}
