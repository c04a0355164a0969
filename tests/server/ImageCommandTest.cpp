// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/CommandWire.h"
#include "support/ImageFixtures.h"
#include "support/ServerHarness.h"
#include "support/SessionLog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

using namespace torvane;
using namespace torvane::test;

namespace {

using Wire = std::vector<uint8_t>;

// Where a run is before its command: the served folder, or inside Games.D64.
enum class Start { Served, InImage };

// A served folder with images beside a folder and a file; the run starts
// in the folder or inside GAMES.D64 (listing.d64).
struct ImageCommandRun {
    explicit ImageCommandRun(Start start)
    {
        h.dir.Write("Games.D64", ImageFixtureBytes("listing.d64"));
        h.dir.Write("demo.d81", ImageFixtureBytes("listing.d81"));
        // Only zeros, of a length the cases count as no image's size, so entering it fails and a
        // wildcard passes over it.
        h.dir.Write("broken.d64", std::vector<uint8_t>(174847));
        h.dir.Write("notes.prg", AsBytes("notes"));
        std::filesystem::create_directory(h.dir.path() / "sub");
        // Uses the files' ChangeDirectory directly, without a command, so the logged lines of each
        // case come from its own command alone.
        if (start == Start::InImage) {
            EXPECT_EQ(h.files.ChangeDirectory("games.d64"), 0);
        }
    }

    void Send(std::string_view text)
    {
        // Each command is fed as a lone 0x10 byte and then the disk-command packet holding its
        // text.
        h.Feed(Bytes({0x10}));
        h.FeedPacket(ptDiskCommand, AsBytes(text));
    }
    std::string Under(const std::string& name) const { return (h.dir.path() / name).string(); }

    // The names a load finds in GAMES.D64, in directory order.
    std::vector<std::string> Files() const
    {
        // Reads Games.D64 from the host folder on each call, so it shows what the command wrote;
        // free entries and files never closed are left out, which is why OPEN is absent from
        // Untouched.
        std::vector<std::string> names;
        // The image is opened in the D64 family outright, not in one found from the file name.
        for (const DirectoryEntry& entry : ReadDirectory(*DiskImage::Open(D64Family(), h.dir.Read("Games.D64"))))
            if (!entry.IsFree() && entry.IsClosed())
                names.push_back(ShownName(entry.name));
        return names;
    }

    // Holds dir, the served folder on the host, files, which changes and reports the current
    // folder, and op, whose log and protectDeleting the tests read and set.
    ServerHarness h;
};

// The closed files of listing.d64 in directory order: what a case expects when the image is not
// changed.
const std::vector<std::string> Untouched{"HELLO", "DATA", "SIXTEEN-CHARS-AB", "LOCKED", "USER", "RECORDS",
                                         "GONE",  "ODD"};

struct ImageCommandCase {
    std::string what;
    Start start;
    std::string sent; // as the C64 sends it
    // The bytes that follow the leading 0xEF that every run's output starts with.
    Wire reply;
    Lines lines;                                // logged between "Action" and the next wait
    std::string folder;                         // the current folder after it, below the served one ("" for itself)
    std::vector<std::string> files = Untouched; // in GAMES.D64 after it
};

// clang-format off
const ImageCommandCase Cases[] = {
    {"an image is entered", Start::Served, "C:GAMES.D64", OkWire, {"Changing dir path to: games.d64"}, "Games.D64"},
    {"in the other letter range", Start::Served, "C:\xC7\xC1\xCD\xC5\xD3.\xC4\x36\x34", OkWire,
     {"Changing dir path to: games.d64"}, "Games.D64"},
    {"by a wildcard", Start::Served, "C:GAM*", OkWire, {"Changing dir path to: gam*"}, "Games.D64"},
    // broken.d64 comes first, but has no image's size.
    {"a wildcard takes the first folder or image", Start::Served, "C:*", OkWire, {"Changing dir path to: *"}, "demo.d81"},
    {"a D81", Start::Served, "C:DEMO.D81", OkWire, {"Changing dir path to: demo.d81"}, "demo.d81"},
    {"a file of no image's size", Start::Served, "C:BROKEN.D64", ErrorWire,
     {"Changing dir path to: broken.d64", "Error changing dir to: broken.d64"}, ""},
    {"nothing lies below an image", Start::Served, "C:GAMES.D64/SUB", ErrorWire,
     {"Changing dir path to: games.d64/sub", "Error changing dir to: games.d64\\sub"}, ""},
    {".. leaves it", Start::InImage, "C:..", OkWire, {"Changing dir path to: .."}, ""},
    {"/ leaves it", Start::InImage, "C:/SUB", OkWire, {"Changing dir path to: /sub"}, "sub"},
    {"nor inside one", Start::InImage, "C:HELLO", ErrorWire,
     {"Changing dir path to: hello", "Error changing dir to: hello"}, "Games.D64"},
    {"a scratch", Start::InImage, "S:HELLO", OkWire, {"Deleting file: hello"}, "Games.D64",
     {"DATA", "SIXTEEN-CHARS-AB", "LOCKED", "USER", "RECORDS", "GONE", "ODD"}},
    {"a scratch by a pattern", Start::InImage, "S:?SER", OkWire, {"Deleting file: ?ser"}, "Games.D64",
     {"HELLO", "DATA", "SIXTEEN-CHARS-AB", "LOCKED", "RECORDS", "GONE", "ODD"}},
    {"a locked file", Start::InImage, "S:LOCKED", DeleteErrorWire, {"Deleting file: locked", "Delete error: locked"},
     "Games.D64"},
    {"a file never closed", Start::InImage, "S:OPEN", DeleteErrorWire, {"Deleting file: open", "File/dir not found..."},
     "Games.D64"},
    {"names are the C64's bytes", Start::InImage, "S:\xC8\xC5\xCC\xCC\xCF", DeleteErrorWire,
     {"Deleting file: hello", "File/dir not found..."}, "Games.D64"},
    {"no folder is made", Start::InImage, "M:SUB", ErrorWire, {"Making directory: sub"}, "Games.D64"},
    {"a rename", Start::InImage, "R:HI=HELLO", OkWire, {"Renaming file hello to hi"}, "Games.D64",
     {"HI", "DATA", "SIXTEEN-CHARS-AB", "LOCKED", "USER", "RECORDS", "GONE", "ODD"}},
    {"a rename onto a name there", Start::InImage, "R:USER=HELLO", RenameErrorWire,
     {"Renaming file hello to user", "Rename Error!"}, "Games.D64"},
    {"out of the image", Start::InImage, "R:../HELLO.PRG=HELLO", RenameErrorWire,
     {"Renaming file hello to ..\\hello.prg", "Rename Error!"}, "Games.D64"},
    {"into the image", Start::Served, "R:GAMES.D64/NOTES=NOTES.PRG", RenameErrorWire,
     {"Renaming file notes.prg to games.d64\\notes", "Rename Error!"}, ""},
};
// clang-format on

class ImageCommand : public ::testing::TestWithParam<ImageCommandCase> {};

} // namespace

TEST_P(ImageCommand, RepliesLogsAndChangesTheImageAsItsDriveWould)
{
    const ImageCommandCase& c = GetParam();
    ImageCommandRun run(c.start);
    // Scratches are let through here; ProtectDeletingGuardsAnImageToo checks the guard as the
    // harness leaves it.
    run.h.op.protectDeleting = false;
    run.Send(c.sent);
    run.h.RunUntilQuiet();

    EXPECT_EQ(run.h.Port().output, Concat({{0xEF}, c.reply}));
    // The expected log is "Action", the case's own lines, then the Waiting line; a scratch of
    // HELLO gives Action, "Deleting file: hello", Waiting.
    Lines log{"Action"};
    log.insert(log.end(), c.lines.begin(), c.lines.end());
    log.push_back(Waiting);
    EXPECT_EQ(run.h.op.log, SessionLog(log));
    // An empty folder in a case stands for the served folder itself.
    EXPECT_EQ(run.h.files.CurrentDirectory(), c.folder.empty() ? run.h.dir.path().string() : run.Under(c.folder));
    EXPECT_EQ(run.Files(), c.files);
}

// Test names are the case's index and its description with every character that is not a letter or
// digit turned to '_', e.g. "0_an_image_is_entered".
INSTANTIATE_TEST_SUITE_P(ImageCommands, ImageCommand, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ImageCommandCase>& info) {
                             std::string name;
                             // The cast keeps isalnum from getting a negative value for bytes
                             // above 0x7F.
                             for (const char ch : info.param.what)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return std::to_string(info.index) + "_" + name;
                         });

// With protectDeleting not cleared, the scratch gets the delete error reply and every file of the
// image stays.
TEST(ImageCommands, ProtectDeletingGuardsAnImageToo)
{
    ImageCommandRun run(Start::InImage);
    run.Send("S:HELLO");
    run.h.RunUntilQuiet();
    EXPECT_EQ(run.h.Port().output, Concat({{0xEF}, DeleteErrorWire}));
    EXPECT_EQ(run.Files(), Untouched);
}
