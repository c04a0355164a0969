#include "server/HostResolveFixture.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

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
