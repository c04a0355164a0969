#include "peer/Peer.h"
#include "protocol/Petscii.h"
#include "server/hostfs/HostFolder.h"
#include "support/CommandWire.h"
#include "support/PacketResponder.h"
#include "support/ServerHarness.h"
#include "support/TreeSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace torvane;
using namespace torvane::test;

namespace {

const std::vector<uint8_t> Outside = AsBytes("OUTSIDE");
const std::vector<uint8_t> Inside = AsBytes("inside");

// The harness's folder holds the served folder "served" and, beside it,
// files that must stay out of reach.
struct ServedBesideOthers {
    ServedBesideOthers()
    {
        std::filesystem::create_directories(served / "games");
        h.dir.Write("x", Outside);
        h.dir.Write("secret.prg", Outside);
        h.dir.Write("served/x", Inside);
        h.dir.Write("served/inside.prg", Inside);
        h.files = HostFileSystem(served.string(), DriveMap{});
        h.op.protectDeleting = false;
    }

    // The C64 opens a transaction and sends a request, its letters in the
    // C64's capitals.
    void Request(uint8_t type, const std::string& text)
    {
        h.Feed(Bytes({0x10}));
        h.FeedPacket(type, AsBytes(NameToPetscii(text)));
    }
    // A C64 that takes every block of a load.
    void TakeEverything()
    {
        AnswerPackets(h.Port(), [](const PeerPacket& packet) {
            return packet.type == ptOk || packet.type == ptData ? Peer::Encode(ptOk, {}) : std::vector<uint8_t>();
        });
    }
    // A C64 that saves `content` once the save is accepted.
    void SaveOnAccept(const std::vector<uint8_t>& content)
    {
        AnswerPackets(h.Port(), [content, sent = false](const PeerPacket& packet) mutable {
            if (packet.type != ptOk)
                return std::vector<uint8_t>();
            const bool first = !std::exchange(sent, true);
            return first ? Peer::Encode(ptData, content) : Peer::Encode(ptEnd, {});
        });
    }
    // Contents or the name of a file outside went over the cable.
    bool SentOutside()
    {
        const auto& out = h.Port().output;
        const auto secretName = AsBytes("SECRET");
        return std::search(out.begin(), out.end(), Outside.begin(), Outside.end()) != out.end() ||
               std::search(out.begin(), out.end(), secretName.begin(), secretName.end()) != out.end();
    }
    bool CurrentFolderIsServed() const
    {
        const std::string current = std::filesystem::path(h.files.CurrentDirectory()).lexically_normal().string();
        return current == served.string() || current.starts_with(served.string() + "/");
    }

    ServerHarness h;
    std::filesystem::path served = h.dir.path() / "served";
};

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
const std::string EscapingNames[] = {
    "@/x", "@\\secret.prg", "\\..\\x", "../../x", "..", "c:..", "games/../../x", "games\\..\\..\\..\\x",
    "../served/../x", "..\\*", "/../sec*", "..\\newdir", "games/../../newdir",
};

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

INSTANTIATE_TEST_SUITE_P(Roots, EscapeAttempt,
                         ::testing::Combine(::testing::Values(Request::Load, Request::Listing, Request::Save, Request::ChangeDir,
                                                              Request::ChangeDrive, Request::Scratch, Request::MakeDir,
                                                              Request::RenameTo, Request::RenameFrom),
                                            ::testing::ValuesIn(EscapingNames)),
                         [](const auto& info) {
                             return std::string(NameOf(std::get<0>(info.param))) + "_" + std::to_string(info.index);
                         });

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
    ASSERT_TRUE(change.h.files.ChangeDirectory(".."));
    EXPECT_EQ(change.h.files.CurrentDirectory(), change.served.string());
}
