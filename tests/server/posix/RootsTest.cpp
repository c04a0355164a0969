// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ServedBesideOthers.h"
#include "support/TransferWire.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// Wine cannot make links.

// A link the user placed in the served folder leads where it points, and
// ".." behind it comes back the way it went.
TEST(Roots, ALinkInTheServedFolderIsFollowed)
{
    const auto withLink = [](ServedBesideOthers& test) {
        std::filesystem::create_directory(test.h.dir.path() / "elsewhere");
        test.h.dir.Write("elsewhere/far.prg", AsBytes("far"));
        std::filesystem::create_directory_symlink(test.h.dir.path() / "elsewhere", test.served / "Linked");
    };
    ServedBesideOthers load;
    withLink(load);
    load.Request(ptLoad, "linked/far.prg");
    load.TakeEverything();
    load.h.RunUntilQuiet();
    EXPECT_EQ(load.h.Port().output, Concat({{0xEF}, OkWire, DataWire(AsBytes("far")), EndWire}));

    ServedBesideOthers change;
    withLink(change);
    change.Request(ptDiskCommand, "c:linked");
    change.h.RunUntilQuiet();
    EXPECT_EQ(change.h.Port().output, Concat({{0xEF}, OkWire}));
    EXPECT_EQ(change.h.files.CurrentDirectory(), (change.served / "Linked").string());
    ASSERT_EQ(change.h.files.ChangeDirectory(".."), 0);
    EXPECT_EQ(change.h.files.CurrentDirectory(), change.served.string());
}
