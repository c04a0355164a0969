#include "server/hostfs/HostFileSystem.h"
#include "support/NamedFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace torvane;
using namespace torvane::test;

namespace {

using Path = std::optional<std::string>;

class HostResolve : public ::testing::Test {
protected:
    HostResolve()
    {
        for (const char* folder : {"Games", "Games/PAC", "Disk", "Disk/Tools"})
            std::filesystem::create_directory(dir.path() / folder);
        for (const char* file : {"Games/PAC/man.prg", "Data.bin", "LongFileName.prg", "Disk/Tools/copy.prg"})
            dir.Write(file, {});
    }

    std::string Under(const std::string& name) const { return (dir.path() / name).make_preferred().string(); }
    HostFileSystem Mapped(const std::string& assignment) const
    {
        DriveMap drives;
        drives.Override(assignment);
        return HostFileSystem(dir.path().string(), drives);
    }

    TempDir dir;
    HostFileSystem fs{dir.path().string(), DriveMap{}};
};

} // namespace

TEST_F(HostResolve, ExistingNamesResolveComponentByComponentWithoutRegardToCase)
{
    EXPECT_EQ(ExistingPath(fs, "games/pac/MAN.PRG"), Path(Under("Games/PAC/man.prg")));
    EXPECT_EQ(ExistingPath(fs, "GAMES\\pac\\man.prg"), Path(Under("Games/PAC/man.prg")));
    EXPECT_EQ(ExistingPath(fs, "games//./pac/../../data.bin"), Path(Under("Data.bin")));
    EXPECT_EQ(ExistingPath(fs, "longfi~1.prg"), Path(Under("LongFileName.prg")));
    // A rooted name starts at the served folder, and ".." stops there.
    EXPECT_EQ(ExistingPath(fs, "\\data.bin"), Path(Under("Data.bin")));
    EXPECT_EQ(ExistingPath(fs, "../data.bin"), Path(Under("Data.bin")));

    for (const std::string& missing : std::vector<std::string>{"", "nosuch", "games/nosuch/man.prg", "data.bin/x", "data.bin/", "m:data.bin",
                                      "dat?.bin", std::string("data.bin\0", 9), "\\" + dir.path().string().substr(1) + "\\data.bin"})
        EXPECT_EQ(ExistingPath(fs, missing), std::nullopt) << missing;
}

TEST_F(HostResolve, AnExactSpellingWinsOverOthers)
{
    dir.Write("data.bin", {});
    EXPECT_EQ(ExistingPath(fs, "data.bin"), Path(Under("data.bin")));
    EXPECT_EQ(ExistingPath(fs, "Data.bin"), Path(Under("Data.bin")));
    EXPECT_EQ(ExistingPath(fs, "DATA.BIN"), Path(Under("Data.bin"))); // the first in directory order
}

TEST_F(HostResolve, CreateReusesAnExistingSpellingOrTakesTheNameAsGiven)
{
    EXPECT_EQ(PathForCreate(fs, "data.bin"), Path(Under("Data.bin")));
    EXPECT_EQ(PathForCreate(fs, "games/new.prg"), Path(Under("Games/new.prg")));
    EXPECT_EQ(PathForCreate(fs, "games\\pac"), Path(Under("Games/PAC"))); // the file layer refuses a directory
    EXPECT_EQ(PathForCreate(fs, "LONGFI~1.PRG"), Path(Under("LongFileName.prg")));
    EXPECT_EQ(PathForCreate(fs, "new~1.prg"), Path(Under("new~1.prg")));

    for (const std::string& refused : std::vector<std::string>{"", "games/", "nosuch/new.prg", "data.bin/new.prg", "m:new.prg", "new*.prg",
                                      "new?.prg", ".", "..", "games/..", std::string("new\0.prg", 8)})
        EXPECT_EQ(PathForCreate(fs, refused), std::nullopt) << refused;
}

TEST_F(HostResolve, DrivesResolveThroughTheMappingAndStopAtTheirRoot)
{
    const HostFileSystem mapped = Mapped("c=" + Under("Disk"));
    EXPECT_EQ(ExistingPath(mapped, "c:tools/COPY.PRG"), Path(Under("Disk/Tools/copy.prg")));
    EXPECT_EQ(ExistingPath(mapped, "C:\\..\\..\\tools"), Path(Under("Disk/Tools")));
    EXPECT_EQ(PathForCreate(mapped, "c:new.prg"), Path(Under("Disk/new.prg")));
    // "Games" exists in the current directory, but not on drive M.
    EXPECT_EQ(ExistingPath(mapped, "m:games"), std::nullopt);
    EXPECT_EQ(PathForCreate(mapped, "m:new.prg"), std::nullopt);
}

TEST_F(HostResolve, ChangingDirectoryKeepsACurrentDirectoryPerDrive)
{
    DriveMap drives;
    drives.Override("c=" + Under("Disk"));
    drives.Override("g=" + Under("Games"));
    HostFileSystem mapped(dir.path().string(), drives);
    const auto here = [&mapped] { return mapped.CurrentDirectory(); };

    EXPECT_TRUE(mapped.ChangeDirectory("games/"));
    EXPECT_EQ(here(), Under("Games"));
    EXPECT_TRUE(mapped.ChangeDirectory(".."));
    EXPECT_EQ(here(), dir.path().string());
    EXPECT_TRUE(mapped.ChangeDirectory("games/pac"));
    EXPECT_EQ(here(), Under("Games/PAC"));
    EXPECT_TRUE(mapped.ChangeDirectory("c:tools"));
    EXPECT_EQ(here(), Under("Disk/Tools"));
    // Names without a drive now start on drive C.
    EXPECT_EQ(ExistingPath(mapped, "copy.prg"), Path(Under("Disk/Tools/copy.prg")));
    EXPECT_TRUE(mapped.ChangeDirectory("\\"));
    EXPECT_EQ(here(), Under("Disk"));
    EXPECT_TRUE(mapped.ChangeDirectory(".."));
    EXPECT_EQ(here(), Under("Disk"));
    EXPECT_TRUE(mapped.ChangeDirectory("tools"));

    EXPECT_TRUE(mapped.ChangeDirectory("g:pac"));
    EXPECT_EQ(here(), Under("Games/PAC"));
    EXPECT_TRUE(mapped.ChangeDirectory("c:"));
    EXPECT_EQ(here(), Under("Disk/Tools"));
    EXPECT_TRUE(mapped.ChangeDirectory("G:"));
    EXPECT_EQ(here(), Under("Games/PAC"));

    for (const std::string& refused : std::vector<std::string>{"", "nosuch", "man.prg", "m:", "c:nosuch"})
        EXPECT_FALSE(mapped.ChangeDirectory(refused)) << refused;
    EXPECT_EQ(here(), Under("Games/PAC"));
}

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
