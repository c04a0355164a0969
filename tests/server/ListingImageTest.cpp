#include "protocol/ListingFormat.h"
#include "server/ListingImage.h"
#include "server/hostfs/HostFileSystem.h"
#include "support/ByteLiterals.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

std::string Blanks(size_t count)
{
    return std::string(count, ' ');
}

// One line of the listing: link, line number and text with its 0x00.
std::vector<uint8_t> Line(unsigned number, const std::string& text)
{
    return Concat({Bytes({0x01, 0x01, int(number & 0xFF), int(number >> 8)}), AsBytes(text), {0x00}});
}

const std::vector<uint8_t> Header = Concat({Bytes({0x01, 0x04, 0x01, 0x01, 0x00, 0x00, 0x12}),
                                            AsBytes("\" KORIV TORVANE   \" V4.0"), {0x00}});
const std::vector<uint8_t> DotDot = Line(0, Blanks(3) + "\"..\"" + Blanks(15) + "DIR" + Blanks(2));

std::vector<uint8_t> TotalAndTrailer(unsigned total)
{
    return Concat({Bytes({0x01, 0x01, int(total & 0xFF), int(total >> 8)}),
                   AsBytes(" BLOCKS FULL." + Blanks(7)), {0x00, 0x00, 0x00}});
}

// Lists a served directory as the server does.
struct Listed {
    std::vector<uint8_t> Build()
    {
        image.BuildListing(*files.CurrentFolder());
        return {image.Image().begin(), image.Image().end()};
    }
    void Sized(const std::string& name, uint64_t size) const
    {
        std::filesystem::resize_file(dir.Write(name, {}), size);
    }

    TempDir dir;
    HostFileSystem files{dir.path().string(), DriveMap()};
    ListingImage image;
};

} // namespace

TEST(ListingImage, SmallDirectoryByteForByte)
{
    Listed listed;
    for (const auto& [name, size] : std::vector<std::pair<std::string, uint64_t>>{
             {"s0", 0}, {"s1", 1}, {"s254", 254}, {"s255", 255}, {"s508", 508},
             {".hidden", 3}, {"abcdefghijkl.prg", 300}, {"abcdefghijklm.prg", 10}})
        listed.Sized(name, size);
    listed.Sized("readme.txt", 1000);
    std::filesystem::permissions(listed.dir.path() / "readme.txt", std::filesystem::perms::owner_read);
    std::filesystem::create_directory(listed.dir.path() / "Sub");

    // "." leads the search and is left out; the rest come sorted as the
    // search gives them, names of 17 or more characters as their alias
    // (numbered behind the 16-character name's own).
    const auto expected = Concat({
        Header,
        DotDot,
        Line(1, Blanks(3) + "\".HIDDEN\"" + Blanks(10) + "PRG" + Blanks(2)),
        Line(2, Blanks(3) + "\"ABCDEFGHIJKL.PRG\"" + Blanks(1) + "PRG" + Blanks(2)),
        Line(1, Blanks(3) + "\"ABCDEF~2.PRG\"" + Blanks(5) + "PRG" + Blanks(2)),
        Line(4, Blanks(3) + "\"README.TXT\"" + Blanks(7) + "PRG<" + Blanks(1)),
        Line(0, Blanks(3) + "\"S0\"" + Blanks(15) + "PRG" + Blanks(2)),
        Line(1, Blanks(3) + "\"S1\"" + Blanks(15) + "PRG" + Blanks(2)),
        Line(1, Blanks(3) + "\"S254\"" + Blanks(13) + "PRG" + Blanks(2)),
        Line(2, Blanks(3) + "\"S255\"" + Blanks(13) + "PRG" + Blanks(2)),
        Line(2, Blanks(3) + "\"S508\"" + Blanks(13) + "PRG" + Blanks(2)),
        Line(0, Blanks(3) + "\"SUB\"" + Blanks(14) + "DIR" + Blanks(2)),
        TotalAndTrailer(14),
    });
    EXPECT_EQ(listed.Build(), expected);
    EXPECT_EQ(expected.size(), 59u + 32 * 11);
}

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Listed listed;
        listed.Sized(c.name, c.size);
        EXPECT_EQ(listed.Build(), Concat({Header, DotDot, Line(c.lineNumber, c.text), TotalAndTrailer(c.lineNumber)}));
    }
}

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
