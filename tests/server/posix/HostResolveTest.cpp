// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/HostResolveFixture.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace torvane;
using namespace torvane::test;

// The Linux host layer's own 8.3 aliases ("LONGFI~1.PRG"), names that
// differ only in case side by side, and POSIX paths.

TEST_F(HostResolve, ExistingNamesResolveComponentByComponentWithoutRegardToCase)
{
    // Each component is matched to the host spelling regardless of case, and both separators are
    // accepted.
    EXPECT_EQ(ExistingPath(fs, "games/pac/MAN.PRG"), Path(Under("Games/PAC/man.prg")));
    EXPECT_EQ(ExistingPath(fs, "GAMES\\pac\\man.prg"), Path(Under("Games/PAC/man.prg")));
    // Empty components and "." are skipped, and ".." drops the previous component: games/pac/../..
    // returns to the root.
    EXPECT_EQ(ExistingPath(fs, "games//./pac/../../data.bin"), Path(Under("Data.bin")));
    EXPECT_EQ(ExistingPath(fs, "longfi~1.prg"), Path(Under("LongFileName.prg")));
    // A rooted name starts at the served folder, and ".." stops there.
    EXPECT_EQ(ExistingPath(fs, "\\data.bin"), Path(Under("Data.bin")));
    EXPECT_EQ(ExistingPath(fs, "../data.bin"), Path(Under("Data.bin")));

    // Explicit lengths keep the embedded zero byte in the string. The last name is the host's own
    // absolute path written as a rooted name, which resolves under the served folder and so finds
    // nothing.
    for (const std::string& missing : std::vector<std::string>{
             "", "nosuch", "games/nosuch/man.prg", "data.bin/x", "data.bin/", "m:data.bin", "dat?.bin",
             std::string("data.bin\0", 9), "\\" + dir.path().string().substr(1) + "\\data.bin"})
        EXPECT_EQ(ExistingPath(fs, missing), std::nullopt) << missing;
}

TEST_F(HostResolve, AnExactSpellingWinsOverOthers)
{
    // With both data.bin and Data.bin present, an exact spelling picks its own file. A spelling
    // matching neither takes the first one in directory order.
    dir.Write("data.bin", {});
    EXPECT_EQ(ExistingPath(fs, "data.bin"), Path(Under("data.bin")));
    EXPECT_EQ(ExistingPath(fs, "Data.bin"), Path(Under("Data.bin")));
    EXPECT_EQ(ExistingPath(fs, "DATA.BIN"), Path(Under("Data.bin"))); // the first in directory order
}

TEST_F(HostResolve, CreateReusesAnExistingSpellingOrTakesTheNameAsGiven)
{
    // An existing spelling is reused; otherwise the last component is taken as written.
    // "new~1.prg" is the alias of no file, so it stays as given.
    EXPECT_EQ(PathForCreate(fs, "data.bin"), Path(Under("Data.bin")));
    EXPECT_EQ(PathForCreate(fs, "games/new.prg"), Path(Under("Games/new.prg")));
    EXPECT_EQ(PathForCreate(fs, "games\\pac"), Path(Under("Games/PAC"))); // the file layer refuses a directory
    EXPECT_EQ(PathForCreate(fs, "LONGFI~1.PRG"), Path(Under("LongFileName.prg")));
    EXPECT_EQ(PathForCreate(fs, "new~1.prg"), Path(Under("new~1.prg")));

    // Refused: no last name, a missing or file parent, an unmapped drive, wildcards, dot names and
    // a zero byte inside.
    for (const std::string& refused :
         std::vector<std::string>{"", "games/", "nosuch/new.prg", "data.bin/new.prg", "m:new.prg", "new*.prg",
                                  "new?.prg", ".", "..", "games/..", std::string("new\0.prg", 8)})
        EXPECT_EQ(PathForCreate(fs, refused), std::nullopt) << refused;
}

// A letter maps regardless of case and a trailing slash is dropped. A relative folder becomes
// absolute against the current directory, and a later Override replaces the earlier mapping.
// Anything other than one letter, "=" and a folder throws invalid_argument.
TEST(DriveMap, TakesALetterOfEitherCaseAndAFolder)
{
    DriveMap drives;
    drives.Override("c=/srv/c64/");
    drives.Override("D=relative/dir");
    ASSERT_NE(drives.Find('C'), nullptr);
    EXPECT_EQ(*drives.Find('C'), "/srv/c64");
    EXPECT_EQ(drives.Find('c'), drives.Find('C'));
    EXPECT_EQ(*drives.Find('d'), (std::filesystem::current_path() / "relative/dir").string());
    EXPECT_EQ(drives.Find('E'), nullptr);
    drives.Override("C=/other");
    EXPECT_EQ(*drives.Find('c'), "/other");

    for (const char* malformed : {"", "C", "C=", "=/x", "CD=/x", "1=/x", "[=/x", "C:/x"})
        EXPECT_THROW(drives.Override(malformed), std::invalid_argument) << malformed;
}

// A disk image is entered like a folder, here through its alias, and ".." leads back out to the
// served root.
TEST_F(HostResolve, ADiskImageIsEnteredByItsAliasAsWell)
{
    dir.Write("Collection Of Games.d64", ImageFixtureBytes("listing.d64"));
    ASSERT_EQ(fs.ChangeDirectory("collec~1.d64"), 0);
    EXPECT_EQ(fs.CurrentDirectory(), Under("Collection Of Games.d64"));
    EXPECT_EQ(fs.ChangeDirectory(".."), 0);
    EXPECT_EQ(fs.CurrentDirectory(), dir.path().string());
}
