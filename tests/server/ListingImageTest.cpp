// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/ListingFormat.h"
#include "server/ListedDirectory.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// With no files, the listing holds only the header, the ".." line and a total of 0. The ".." line
// adds no blocks.
TEST(ListingImage, EmptyDirectoryListsItsParentOnly)
{
    Listed listed;
    EXPECT_EQ(listed.Build(), Concat({Header, DotDot, TotalAndTrailer(0)}));
}

TEST(ListingImage, BlockCountsOfEveryWidthAndBeyond16Bits)
{
    // The quote and the type keep their columns behind line numbers of one
    // to four digits; counts of 65536 and more show their low 16 bits and
    // a "!" in the last place before the type.
    const struct {
        std::string name;
        uint64_t size;
        unsigned lineNumber;
        std::string text;
    } cases[] = {
        {"f", 9 * 254, 9, Blanks(3) + "\"F\"" + Blanks(16) + "PRG" + Blanks(2)},
        {"f", 10 * 254, 10, Blanks(2) + "\"F\"" + Blanks(16) + "PRG" + Blanks(3)},
        {"f", 999 * 254, 999, Blanks(1) + "\"F\"" + Blanks(16) + "PRG" + Blanks(4)},
        {"f", 1000 * 254, 1000, "\"F\"" + Blanks(16) + "PRG" + Blanks(5)},
        {"f", 10000 * 254, 10000, "\"F\"" + Blanks(15) + "PRG" + Blanks(6)},
        {"f", 65535 * 254, 65535, "\"F\"" + Blanks(15) + "PRG" + Blanks(6)},
        {"f", 65535 * 254 + 1, 0, Blanks(3) + "\"F\"" + Blanks(15) + "!PRG" + Blanks(2)},
        {"abcdefghijkl.prg", (65536 + 10000) * 254, 10000, "\"ABCDEFGHIJKL.PRG!PRG" + Blanks(6)},
        // 2 GiB: 8454661 blocks, whose low 32 bits of size would be negative.
        {"f", uint64_t(1) << 31, 517, Blanks(1) + "\"F\"" + Blanks(15) + "!PRG" + Blanks(4)},
    };
    // Sizes are rounded up to blocks of 254 bytes. For example, 65535 * 254 + 1 bytes make 65536
    // blocks, whose low 16 bits are 0. Likewise 2^31 bytes make 8454661 blocks, and 8454661 - 129
    // * 65536 = 517. The total line shows the same low 16 bits. A 16-character name leaves no room
    // for the closing quote, so the "!" stands where that quote would be.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Listed listed;
        listed.Sized(c.name, c.size);
        EXPECT_EQ(listed.Build(), Concat({Header, DotDot, Line(c.lineNumber, c.text), TotalAndTrailer(c.lineNumber)}));
    }
}

// Only files f0000 to f2044 appear after "..". The image is 65531 bytes, and its last 27 bytes are
// the total line of 2045 and the trailer: one block for each listed one-byte file, none for the
// rest.
TEST(ListingImage, HugeDirectoryListsTheFirst2046EntriesWithItsTotal)
{
    Listed listed;
    for (int i = 0; i < 2100; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "f%04d", i);
        listed.dir.Write(name, Bytes({i & 0xFF}));
    }
    const auto image = listed.Build();

    ASSERT_EQ(image.size(), 65531u);
    const auto lines = ProgramLines(image);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u + 2046 + 1);
    // ".." and the files up to f2044, one block each.
    EXPECT_EQ((*lines)[1].text, Blanks(3) + "\"..\"" + Blanks(15) + "DIR" + Blanks(2));
    EXPECT_EQ((*lines)[2046].text, Blanks(3) + "\"F2044\"" + Blanks(12) + "PRG" + Blanks(2));
    const std::vector<uint8_t> end(image.end() - 27, image.end());
    EXPECT_EQ(end, TotalAndTrailer(2045));
}

// ListTake copies at most 40 bytes per call and returns how many it copied. The pieces put
// together equal the built image, and once it is exhausted, further calls keep returning 0.
TEST(ListingImage, TakeHandsOutTheImageInPiecesUntilItIsExhausted)
{
    Listed listed;
    const auto image = listed.Build();
    std::vector<uint8_t> taken;
    std::array<uint8_t, 40> piece{};
    while (const size_t count = listed.image.ListTake(piece))
        taken.insert(taken.end(), piece.begin(), piece.begin() + std::ptrdiff_t(count));
    EXPECT_EQ(taken, image);
    EXPECT_EQ(listed.image.ListTake(piece), 0u);
}
