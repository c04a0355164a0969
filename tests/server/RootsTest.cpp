// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ServedBesideOthers.h"
#include "server/hostfs/HostFolder.h"
#include "support/CommandWire.h"
#include "support/TreeSnapshot.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace torvane;
using namespace torvane::test;

namespace {

enum class Request { Load, Listing, Save, ChangeDir, ChangeDrive, Scratch, MakeDir, RenameTo, RenameFrom };

const char* NameOf(Request request)
{
    switch (request) {
    case Request::Load: return "Load";
    case Request::Listing: return "Listing";
    case Request::Save: return "Save";
    case Request::ChangeDir: return "ChangeDir";
    case Request::ChangeDrive: return "ChangeDrive";
    case Request::Scratch: return "Scratch";
    case Request::MakeDir: return "MakeDir";
    case Request::RenameTo: return "RenameTo";
    case Request::RenameFrom: return "RenameFrom";
    }
    return "";
}

// Names that would leave the served folder if ".." climbed above a root or
// a leading separator meant the host's root. "@" is the folder that holds
// the served one, as an absolute host path.
// clang-format off
const std::string EscapingNames[] = {
    "@/x", "@\\secret.prg", "\\..\\x", "../../x", "..", "c:..", "games/../../x", "games\\..\\..\\..\\x",
    "../served/../x", "..\\*", "/../sec*", "..\\newdir", "games/../../newdir",
};
// clang-format on

class EscapeAttempt : public ::testing::TestWithParam<std::tuple<Request, std::string>> {};

} // namespace

TEST_P(EscapeAttempt, NeverTouchesAnythingOutsideTheServedFolder)
{
    const auto& [request, pattern] = GetParam();
    ServedBesideOthers test;
    std::string name = pattern;
    if (name.starts_with('@'))
        name = test.h.dir.path().string() + name.substr(1);
    const Tree outsideBefore = TreeSnapshot(test.h.dir.path(), "served");

    switch (request) {
    case Request::Load:
        test.Request(ptLoad, name);
        test.TakeEverything();
        break;
    case Request::Listing:
        // Wherever the name may lead, the listing is of a served folder.
        test.h.files.ChangeDirectory(name);
        test.Request(ptLoad, "$");
        test.TakeEverything();
        break;
    case Request::Save:
        test.Request(ptSave, name);
        test.SaveOnAccept(AsBytes("written"));
        break;
    case Request::ChangeDir: test.Request(ptDiskCommand, "c:" + name); break;
    case Request::ChangeDrive: test.Request(ptDiskCommand, "c:c:" + name); break;
    case Request::Scratch: test.Request(ptDiskCommand, "s:" + name); break;
    case Request::MakeDir: test.Request(ptDiskCommand, "m:" + name); break;
    case Request::RenameTo: test.Request(ptDiskCommand, "r:" + name + "=inside.prg"); break;
    case Request::RenameFrom: test.Request(ptDiskCommand, "r:moved.prg=" + name); break;
    }
    test.h.RunUntilQuiet();

    EXPECT_EQ(TreeSnapshot(test.h.dir.path(), "served"), outsideBefore);
    EXPECT_FALSE(test.SentOutside());
    EXPECT_TRUE(test.CurrentFolderIsServed()) << test.h.files.CurrentDirectory();

    // A search looks only inside as well.
    const auto location = test.h.files.Locate(name);
    if (location.folder) {
        const std::string& searched = dynamic_cast<const HostFolder&>(*location.folder).HostPath();
        EXPECT_TRUE(searched.starts_with(test.served.string())) << searched;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roots, EscapeAttempt,
    ::testing::Combine(::testing::Values(Request::Load, Request::Listing, Request::Save, Request::ChangeDir,
                                         Request::ChangeDrive, Request::Scratch, Request::MakeDir, Request::RenameTo,
                                         Request::RenameFrom),
                       ::testing::ValuesIn(EscapingNames)),
    [](const auto& info) { return std::string(NameOf(std::get<0>(info.param))) + "_" + std::to_string(info.index); });

// Only names that read: a load or a change of folder to the host's own
// files finds nothing.
TEST(Roots, AHostPathIsANameInsideTheServedFolder)
{
    ServedBesideOthers test;
    test.Request(ptLoad, "/etc/passwd");
    test.Request(ptDiskCommand, "c:/etc");
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OpenErrorWire, {0xEF}, ErrorWire}));
    EXPECT_TRUE(test.CurrentFolderIsServed());
}

// ".." at the root stays there, as "C:\.." is "C:\": these names reach the
// served folder's own "x".
TEST(Roots, DotDotAtTheRootStaysThere)
{
    ServedBesideOthers test;
    test.Request(ptLoad, "../../x");
    test.TakeEverything();
    test.h.RunUntilQuiet();
    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, DataWire(Inside), EndWire}));

    ServedBesideOthers save;
    save.Request(ptSave, "games/../../../x");
    save.SaveOnAccept(AsBytes("written"));
    save.h.RunUntilQuiet();
    EXPECT_EQ(save.h.dir.Read("served/x"), AsBytes("written"));
    EXPECT_EQ(save.h.dir.Read("x"), Outside);
}
