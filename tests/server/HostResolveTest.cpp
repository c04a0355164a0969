// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/HostResolveFixture.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// Drive C is mapped to Disk here, so "c:" names resolve below Disk in any letter case; the second
// check climbs twice from C's root and still lands in Disk, because ".." never leaves a drive's
// root.
TEST_F(HostResolve, DrivesResolveThroughTheMappingAndStopAtTheirRoot)
{
    const HostFileSystem mapped = Mapped("c=" + Under("Disk"));
    EXPECT_EQ(ExistingPath(mapped, "c:tools/COPY.PRG"), Path(Under("Disk/Tools/copy.prg")));
    EXPECT_EQ(ExistingPath(mapped, "C:\\..\\..\\tools"), Path(Under("Disk/Tools")));
    EXPECT_EQ(PathForCreate(mapped, "c:new.prg"), Path(Under("Disk/new.prg")));
    // "Games" exists in the current directory, but not on drive M.
    EXPECT_EQ(ExistingPath(mapped, "m:games"), std::nullopt);
    // A file cannot be made on a drive that has no mapping either.
    EXPECT_EQ(PathForCreate(mapped, "m:new.prg"), std::nullopt);
}

// ChangeDirectory returns 0 when it moves; each drive remembers its own directory, and a bare
// letter such as "c:" goes back to it.
TEST_F(HostResolve, ChangingDirectoryKeepsACurrentDirectoryPerDrive)
{
    DriveMap drives;
    drives.Override("c=" + Under("Disk"));
    drives.Override("g=" + Under("Games"));
    HostFileSystem mapped(dir.path().string(), drives);
    const auto here = [&mapped] { return mapped.CurrentDirectory(); };

    EXPECT_EQ(mapped.ChangeDirectory("games/"), 0);
    EXPECT_EQ(here(), Under("Games"));
    EXPECT_EQ(mapped.ChangeDirectory(".."), 0);
    EXPECT_EQ(here(), dir.path().string());
    EXPECT_EQ(mapped.ChangeDirectory("games/pac"), 0);
    EXPECT_EQ(here(), Under("Games/PAC"));
    // A change that names a drive also makes that drive the current one.
    EXPECT_EQ(mapped.ChangeDirectory("c:tools"), 0);
    EXPECT_EQ(here(), Under("Disk/Tools"));
    // Names without a drive now start on drive C.
    EXPECT_EQ(ExistingPath(mapped, "copy.prg"), Path(Under("Disk/Tools/copy.prg")));
    // "\\" goes to the current drive's root, Disk for C, and ".." there stays put.
    EXPECT_EQ(mapped.ChangeDirectory("\\"), 0);
    EXPECT_EQ(here(), Under("Disk"));
    EXPECT_EQ(mapped.ChangeDirectory(".."), 0);
    EXPECT_EQ(here(), Under("Disk"));
    // Leaves C at Disk/Tools, which the bare "c:" below returns to after the visit to G.
    EXPECT_EQ(mapped.ChangeDirectory("tools"), 0);

    EXPECT_EQ(mapped.ChangeDirectory("g:pac"), 0);
    EXPECT_EQ(here(), Under("Games/PAC"));
    EXPECT_EQ(mapped.ChangeDirectory("c:"), 0);
    EXPECT_EQ(here(), Under("Disk/Tools"));
    EXPECT_EQ(mapped.ChangeDirectory("G:"), 0);
    EXPECT_EQ(here(), Under("Games/PAC"));

    // An empty name, a missing folder, a file, an unmapped drive and a missing folder on a mapped
    // drive are all refused, and none of them moves the current directory.
    for (const std::string& refused : std::vector<std::string>{"", "nosuch", "man.prg", "m:", "c:nosuch"})
        EXPECT_NE(mapped.ChangeDirectory(refused), 0) << refused;
    EXPECT_EQ(here(), Under("Games/PAC"));
}

// The served folder is drive C unless --drive maps C elsewhere, so a C64
// that went to another drive can come back; a new peer finds every drive
// at its root again.
TEST_F(HostResolve, TheDefaultDriveAnswersToCAndStartsAfreshForANewPeer)
{
    DriveMap drives;
    drives.Override("d=" + Under("Disk"));
    HostFileSystem mapped(dir.path().string(), drives);
    const auto here = [&mapped] { return mapped.CurrentDirectory(); };

    EXPECT_EQ(mapped.ChangeDirectory("games"), 0);
    EXPECT_EQ(mapped.ChangeDirectory("d:tools"), 0);
    EXPECT_EQ(here(), Under("Disk/Tools"));
    // C has kept Games, set before the switch to D.
    EXPECT_EQ(mapped.ChangeDirectory("c:"), 0);
    EXPECT_EQ(here(), Under("Games"));
    EXPECT_EQ(mapped.ChangeDirectory("C:\\"), 0);
    EXPECT_EQ(here(), dir.path().string());
    EXPECT_EQ(ExistingPath(mapped, "c:games/pac/man.prg"), Path(Under("Games/PAC/man.prg")));

    EXPECT_EQ(mapped.ChangeDirectory("d:"), 0);
    EXPECT_EQ(here(), Under("Disk/Tools"));
    // After ResetDrives the current directory is the served folder again and D's remembered Tools
    // is forgotten, so "d:" gives Disk's root.
    mapped.ResetDrives();
    EXPECT_EQ(here(), dir.path().string());
    EXPECT_EQ(mapped.ChangeDirectory("d:"), 0);
    EXPECT_EQ(here(), Under("Disk"));

    // Mapped elsewhere, C is that folder's letter.
    HostFileSystem remapped(dir.path().string(), [&] {
        DriveMap c;
        c.Override("c=" + Under("Disk"));
        return c;
    }());
    EXPECT_EQ(remapped.ChangeDirectory("c:tools"), 0);
    EXPECT_EQ(remapped.CurrentDirectory(), Under("Disk/Tools"));
}
