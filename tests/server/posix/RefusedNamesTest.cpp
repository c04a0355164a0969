// SPDX-License-Identifier: GPL-3.0-or-later
// Host names that hold a character Windows refuses ("sub\victim.prg", left
// by Samba or an unpacked Windows archive) are entries Windows would never
// show: neither listed nor found, and never mistaken for the entry a name
// with separators means.
#include "server/NamedChanges.h"
#include "support/CommandWire.h"
#include "support/NamedFiles.h"
#include "support/ServerHarness.h"
#include "support/TreeSnapshot.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

struct RefusedNames {
    RefusedNames()
    {
        std::filesystem::create_directory(h.dir.path() / "sub");
        h.dir.Write("sub/victim.prg", AsBytes("in the folder"));
        for (const char* name : {"sub\\victim.prg", "a:b.prg", "quote\".prg", "bell\a.prg", "star*.prg"})
            h.dir.Write(name, AsBytes("refused"));
    }

    ServerHarness h;
};

} // namespace

TEST(RefusedNames, AreNotListedNorFoundByASearchOrALookup)
{
    RefusedNames test;
    NamedSearch search(test.h.files);
    std::vector<std::string> found;
    SearchRec rec;
    for (int result = search.First(rec, "*", faDirectory); result == 0; result = search.Next(rec))
        found.push_back(rec.Name);
    EXPECT_EQ(found, (std::vector<std::string>{".", "..", "sub"}));

    for (const char* name : {"sub?victim.prg", "a?b.prg", "quote?.prg", "star?.prg"})
        EXPECT_NE(search.First(rec, name, 0), 0) << name;
    for (const char* name : {"a:b.prg", "quote\".prg", "star*.prg", "bell\a.prg"})
        EXPECT_EQ(ExistingPath(test.h.files, name), std::nullopt) << name;
    // The name with a separator means the file in the folder.
    EXPECT_EQ(ExistingPath(test.h.files, "sub\\victim.prg"), (test.h.dir.path() / "sub/victim.prg").string());
}

TEST(RefusedNames, AScratchOrALoadByAPatternTouchesNeitherEntry)
{
    RefusedNames test;
    const Tree before = TreeSnapshot(test.h.dir.path());
    test.h.op.protectDeleting = false;
    test.h.Feed(Bytes({0x10}));
    test.h.FeedPacket(ptDiskCommand, AsBytes("S:SUB?VICTIM.PRG"));
    test.h.Feed(Bytes({0x10}));
    test.h.FeedPacket(ptLoad, AsBytes("SUB?VICTIM.PRG"));
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, DeleteErrorWire, {0xEF}, OpenErrorWire}));
    EXPECT_EQ(TreeSnapshot(test.h.dir.path()), before);
}

TEST(RefusedNames, ASaveOrAFolderUnderSuchANameIsRefused)
{
    RefusedNames test;
    for (const char* name : {"new:name", "new\"name", "new<name", "new|name", "new\x1fname"}) {
        EXPECT_EQ(PathForCreate(test.h.files, name), std::nullopt) << name;
        EXPECT_NE(MakeFolderNamed(test.h.files, name), 0) << name;
    }
}
