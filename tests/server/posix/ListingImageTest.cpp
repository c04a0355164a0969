// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ListedDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// The alias is the Linux host layer's own ("ABCDEF~2.PRG"; Wine's is a
// hashed form).
TEST(ListingImage, SmallDirectoryByteForByte)
{
    Listed listed;
    for (const auto& [name, size] : std::vector<std::pair<std::string, uint64_t>>{{"s0", 0},
                                                                                  {"s1", 1},
                                                                                  {"s254", 254},
                                                                                  {"s255", 255},
                                                                                  {"s508", 508},
                                                                                  {".hidden", 3},
                                                                                  {"abcdefghijkl.prg", 300},
                                                                                  {"abcdefghijklm.prg", 10}})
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
