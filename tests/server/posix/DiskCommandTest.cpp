// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/CommandWire.h"
#include "support/ServerHarness.h"
#include "support/SessionLog.h"
#include "support/TreeSnapshot.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <sys/stat.h>

using namespace torvane;
using namespace torvane::test;

namespace {

using Wire = std::vector<uint8_t>;

// Disk commands against a served folder as a C64 user might have it, sent
// in one run; the current folder is noted each time the server is back
// waiting, so before the first command and after each one.
struct CommandRun {
    // Sets up a root holding old.prg, NEW and a read-only locked.prg, plus Games with Pacman.prg
    // and its own old.prg, an Empty folder, and Full holding x.prg.
    CommandRun()
    {
        for (const char* folder : {"Games", "Empty", "Full"})
            std::filesystem::create_directory(h.dir.path() / folder);
        h.dir.Write("Games/Pacman.prg", AsBytes("pacman"));
        h.dir.Write("Games/old.prg", AsBytes("old in games"));
        h.dir.Write("Full/x.prg", AsBytes("x"));
        h.dir.Write("old.prg", AsBytes("old"));
        h.dir.Write("NEW", AsBytes("new"));
        ::chmod(h.dir.Write("locked.prg", AsBytes("locked")).c_str(), 0444);
        // The snapshot is taken after the chmod, so every case compares its result against the
        // finished setup.
        furnished = TreeSnapshot(h.dir.path());

        // Each time the log's last line is Waiting and the log has grown since the last note, the
        // current folder is recorded; notedAt stops the same wait from being recorded twice when
        // messages are handled again without new lines.
        h.op.onMessages = [this] {
            if (!h.op.log.empty() && h.op.log.back() == Waiting && notedAt != h.op.log.size()) {
                folders.push_back(h.files.CurrentDirectory());
                notedAt = h.op.log.size();
            }
        };
    }

    // The C64 opens a transaction and sends `text`, in its own characters.
    void Send(std::string_view text)
    {
        // Every command is queued ahead of RunUntilQuiet, so a single run handles them in the
        // order they were sent.
        h.Feed(Bytes({0x10}));
        h.FeedPacket(ptDiskCommand, AsBytes(text));
    }
    std::string Under(const std::string& name) const { return (h.dir.path() / name).string(); }

    ServerHarness h;
    // The tree before any command; each case's expected tree starts from it.
    Tree furnished;
    // One entry per wait: the first before any command, then one after each command.
    std::vector<std::string> folders;
    size_t notedAt = 0;
};

// What one command changes in the furnished folder: a path gone (nullopt)
// or there with these contents ("<dir>" for a folder).
using Changes = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct CommandCase {
    std::string what;
    std::string sent; // as the C64 sends it: letters in its capitals
    // Copied into the operator's protectDeleting before the run starts.
    bool protect;     // "Protect deleting"
    // What follows the 0xEF echo of the opening 0x10.
    Wire reply;
    std::string title; // empty: no title of its own
    Lines lines;       // logged between "Action" and the next wait
    // Applied on top of the furnished tree; every other path must stay as it was.
    Changes changes;
};

// clang-format off
const CommandCase Cases[] = {
    // Refused before anything is shown.
    {"empty payload", "", false, ErrorWire, "", {}, {}},
    {"one character", "S", false, ErrorWire, "", {}, {}},
    {"no colon", "SX", false, ErrorWire, "", {}, {}},
    {"unknown letter", "X:ANYTHING", false, ErrorWire, "", {}, {}},

    // Change directory and drive.
    {"root of the drive", "C:", false, OkWire, "Changing directory...", {"Changing dir path to: "}, {}},
    {"missing folder", "C:NOSUCHDIR", false, ErrorWire, "Changing directory...",
     {"Changing dir path to: nosuchdir", "Error changing dir to: nosuchdir"}, {}},
    {"log shows the argument as sent, the error as used", "C:GAMES/NOSUCH", false, ErrorWire, "Changing directory...",
     {"Changing dir path to: games/nosuch", "Error changing dir to: games\\nosuch"}, {}},
    {"a file is no folder", "C:OLD.PRG", false, ErrorWire, "Changing directory...",
     {"Changing dir path to: old.prg", "Error changing dir to: old.prg"}, {}},
    {"drive that is not a letter", "C:1:", false, ErrorWire, "Changing disk drive ...", {"Changing disk drive to: 1:"}, {}},
    {"drive without a mapping", "C:Q:", false, ErrorWire, "Changing disk drive ...", {"Changing disk drive to: q:"}, {}},

    // Scratch.
    {"protected", "S:OLD.PRG", true, DeleteErrorWire, "Deleting...",
     {"Deleting file: old.prg", "Can't delete! Protected deleting!!!"}, {}},
    {"protected looks at nothing else", "S:NOSUCH", true, DeleteErrorWire, "Deleting...",
     {"Deleting file: nosuch", "Can't delete! Protected deleting!!!"}, {}},
    {"nothing matches", "S:NOSUCH", false, DeleteErrorWire, "Deleting...", {"Deleting file: nosuch", "File/dir not found..."}, {}},
    {"empty pattern", "S:", false, DeleteErrorWire, "Deleting...", {"Deleting file: ", "File/dir not found..."}, {}},
    {"only .. matches", "S:..", false, DeleteErrorWire, "Deleting...", {"Deleting file: ..", "File/dir not found..."}, {}},
    {"folder that is not empty", "S:FULL", false, DeleteErrorWire, "Deleting...", {"Deleting file: full", "Delete error: Full"}, {}},
    {"read-only file, whoever runs the server", "S:LOCKED.PRG", false, DeleteErrorWire, "Deleting...",
     {"Deleting file: locked.prg", "Delete error: locked.prg"}, {}},
    // "." and ".." are never what a scratch means: neither is a candidate.
    {"the current folder", "S:.", false, DeleteErrorWire, "Deleting...", {"Deleting file: .", "File/dir not found..."}, {}},
    {"a folder by its . entry", "S:EMPTY/*", false, DeleteErrorWire, "Deleting...",
     {"Deleting file: empty/*", "File/dir not found..."}, {}},
    {"every name, the first real entry", "S:FULL/*", false, OkWire, "Deleting...", {"Deleting file: full/*"},
     {{"Full/x.prg", std::nullopt}}},
    {"every name with a dot, the first real entry", "S:FULL/*.*", false, OkWire, "Deleting...",
     {"Deleting file: full/*.*"}, {{"Full/x.prg", std::nullopt}}},
    {"a file", "S:OLD.PRG", false, OkWire, "Deleting...", {"Deleting file: old.prg"}, {{"old.prg", std::nullopt}}},
    {"a file in a subfolder, not its namesake here", "S:GAMES/OLD.PRG", false, OkWire, "Deleting...",
     {"Deleting file: games/old.prg"}, {{"Games/old.prg", std::nullopt}}},
    {"a wildcard in a subfolder", "S:GAMES/PAC*", false, OkWire, "Deleting...", {"Deleting file: games/pac*"},
     {{"Games/Pacman.prg", std::nullopt}}},
    {"an empty folder", "S:EMPTY", false, OkWire, "Deleting...", {"Deleting file: empty"}, {{"Empty", std::nullopt}}},
    {"typed in the other letter range", "\xD3:\xCF\xCC\xC4.\xD0\xD2\xC7", false, OkWire, "Deleting...",
     {"Deleting file: old.prg"}, {{"old.prg", std::nullopt}}},

    // Make directory.
    {"a folder", "M:NEWDIR", false, OkWire, "Making directory...", {"Making directory: newdir"}, {{"newdir", "<dir>"}}},
    {"a folder in a subfolder", "M:GAMES/NEW", false, OkWire, "Making directory...", {"Making directory: games/new"},
     {{"Games/new", "<dir>"}}},
    {"a name that exists in another case", "M:GAMES", false, ErrorWire, "Making directory...", {"Making directory: games"}, {}},
    {"no name", "M:", false, ErrorWire, "Making directory...", {"Making directory: "}, {}},
    {"in a missing folder", "M:NOSUCH/NEW", false, ErrorWire, "Making directory...", {"Making directory: nosuch/new"}, {}},

    // Rename.
    {"without =", "R:NEW.PRG", false, RenameErrorWire, "Renaming...", {}, {}},
    {"nothing at all", "R:", false, RenameErrorWire, "Renaming...", {}, {}},
    {"empty new name", "R:=OLD.PRG", false, RenameErrorWire, "Renaming...", {"Renaming file old.prg to ", "Rename Error!"}, {}},
    {"onto a name that exists in another case", "R:NEW=OLD.PRG", false, RenameErrorWire, "Renaming...",
     {"Renaming file old.prg to new", "Rename Error!"}, {}},
    {"onto itself", "R:OLD.PRG=OLD.PRG", false, RenameErrorWire, "Renaming...",
     {"Renaming file old.prg to old.prg", "Rename Error!"}, {}},
    {"a missing name", "R:X.PRG=NOSUCH", false, RenameErrorWire, "Renaming...", {"Renaming file nosuch to x.prg", "Rename Error!"}, {}},
    {"the current folder", "R:X=.", false, RenameErrorWire, "Renaming...", {"Renaming file . to x", "Rename Error!"}, {}},
    {"a file", "R:NEW.PRG=OLD.PRG", false, OkWire, "Renaming...", {"Renaming file old.prg to new.prg"},
     {{"old.prg", std::nullopt}, {"new.prg", "old"}}},
    {"a file into a subfolder", "R:GAMES/MOVED.PRG=OLD.PRG", false, OkWire, "Renaming...",
     {"Renaming file old.prg to games\\moved.prg"}, {{"old.prg", std::nullopt}, {"Games/moved.prg", "old"}}},
    {"a folder with what it holds", "R:STUFF=FULL", false, OkWire, "Renaming...", {"Renaming file full to stuff"},
     {{"Full", std::nullopt}, {"Full/x.prg", std::nullopt}, {"stuff", "<dir>"}, {"stuff/x.prg", "x"}}},
};
// clang-format on

class DiskCommand : public ::testing::TestWithParam<CommandCase> {};

} // namespace

TEST_P(DiskCommand, RepliesLogsAndChangesOnlyWhatItNames)
{
    const CommandCase& c = GetParam();
    CommandRun run;
    run.h.op.protectDeleting = c.protect;
    run.Send(c.sent);
    run.h.RunUntilQuiet();

    // 0xEF is the complement of the 0x10 that opened the transaction.
    EXPECT_EQ(run.h.Port().output, Concat({{0xEF}, c.reply}));
    Lines log{"Action"};
    log.insert(log.end(), c.lines.begin(), c.lines.end());
    log.push_back(Waiting);
    EXPECT_EQ(run.h.op.log, SessionLog(log));
    // Refused commands, such as an empty payload, show no title of their own, so only the two
    // "Waiting..." titles appear.
    Lines titles{StatusText("Waiting...")};
    if (!c.title.empty())
        titles.push_back(StatusText(c.title));
    titles.push_back(StatusText("Waiting..."));
    EXPECT_EQ(run.h.op.statuses, titles);

    Tree expected = run.furnished;
    for (const auto& [path, contents] : c.changes) {
        if (contents)
            expected[path] = *contents;
        else
            expected.erase(path);
    }
    // Compares the whole tree, so a command that touched more than it named (for example the
    // root's old.prg when Games/old.prg was meant) would fail here.
    EXPECT_EQ(TreeSnapshot(run.h.dir.path()), expected);
    EXPECT_EQ(run.h.server.CurrentState(), ssWaitCommand);
}

INSTANTIATE_TEST_SUITE_P(Commands, DiskCommand, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                             std::string name;
                             // The cast to unsigned char keeps isalnum defined for bytes above
                             // 0x7F.
                             for (const char ch : info.param.what)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return std::to_string(info.index) + "_" + name;
                         });

TEST(DiskCommands, ChangeDirectoryMovesEveryLaterNameAndStopsAtTheRoot)
{
    CommandRun run;
    std::filesystem::create_directory(run.h.dir.path() / "Games/Arcade");
    // Traced: root, then GAMES to games, ARCADE to arcade, .. to games, /GAMES/ARCADE to arcade
    // from the drive's root, "C:" to root, .. stays at root, GAMES/ARCADE to arcade, ../../../..
    // stops at root and still succeeds, NOSUCH fails and stays at root, GAMES to games.
    for (const char* command : {"C:GAMES", "C:ARCADE", "C:..", "C:/GAMES/ARCADE", "C:", "C:..", "C:GAMES/ARCADE",
                                "C:../../../..", "C:NOSUCH", "C:GAMES"})
        run.Send(command);
    // Names are then taken from the new folder: the old.prg of Games goes.
    run.Send("S:OLD.PRG");
    // Set explicitly so that the final scratch is not refused.
    run.h.op.protectDeleting = false;
    run.h.RunUntilQuiet();

    const std::string games = run.Under("Games"), arcade = run.Under("Games/Arcade"), root = run.h.dir.path().string();
    // Twelve notes: the first wait plus one after each of the eleven commands, with the scratch
    // leaving the folder at games.
    EXPECT_EQ(run.folders, (std::vector<std::string>{root, games, arcade, games, arcade, root, root, arcade, root, root,
                                                     games, games}));
    const Wire ok = Concat({{0xEF}, OkWire});
    // Eight successes, then the error for NOSUCH, then the change to GAMES and the scratch both
    // succeed.
    EXPECT_EQ(run.h.Port().output, Concat({ok, ok, ok, ok, ok, ok, ok, ok, {0xEF}, ErrorWire, ok, ok}));
    EXPECT_TRUE(std::filesystem::exists(run.Under("old.prg")));
    EXPECT_FALSE(std::filesystem::exists(run.Under("Games/old.prg")));
}

TEST(DiskCommands, EachDriveKeepsItsOwnCurrentFolder)
{
    TempDir d, e;
    std::filesystem::create_directories(d.path() / "games/arcade");
    std::filesystem::create_directory(e.path() / "tools");
    DriveMap drives;
    // One mapping is given in lower case and one in upper case; the C64's capital letters reach
    // both.
    drives.Override("d=" + d.path().string());
    drives.Override("E=" + e.path().string());
    CommandRun run;
    // Replaces the harness's file system with one that serves the same folder but knows both
    // drives.
    run.h.files = HostFileSystem(run.h.dir.path().string(), drives);

    const struct {
        const char* sent;
        std::string folderAfter;
        // Refers to one of the shared wire constants rather than holding a copy.
        const Wire& reply;
        // clang-format off
    } steps[] = {
        {"C:..", run.h.dir.path().string(), OkWire}, // the served folder is a root too
        {"C:D:", d.path().string(), OkWire},         // a drive's root the first time
        {"C:GAMES", (d.path() / "games").string(), OkWire},
        {"C:E:", e.path().string(), OkWire},
        {"C:..", e.path().string(), OkWire},
        {"C:D:", (d.path() / "games").string(), OkWire}, // where D was left
        {"C:D:ARCADE", (d.path() / "games/arcade").string(), OkWire},
        {"C:E:TOOLS", (e.path() / "tools").string(), OkWire},
        {"C:D:/GAMES", (d.path() / "games").string(), OkWire}, // below D's root, "/" as it is
        {"C:Q:", (d.path() / "games").string(), ErrorWire},
        {"C:E:", (e.path() / "tools").string(), OkWire},
        {"C:/", e.path().string(), OkWire}, // the root of the current drive
    };
    // clang-format on
    Wire wire;
    // The first wait comes before any command, with the served folder current.
    std::vector<std::string> folders{run.h.dir.path().string()};
    for (const auto& step : steps) {
        run.Send(step.sent);
        // The expected wire and the expected folders are built step by step, alongside the
        // commands being queued.
        wire = Concat({wire, {0xEF}, step.reply});
        folders.push_back(step.folderAfter);
    }
    run.h.RunUntilQuiet();

    EXPECT_EQ(run.h.Port().output, wire);
    EXPECT_EQ(run.folders, folders);
}

TEST(DiskCommands, ScratchRemovesOneEntryAtMostAndReadsTheSettingEachTime)
{
    // The files are written in the order c, a, b, so a.prg being the one removed cannot come from
    // the order in which they were created.
    CommandRun run;
    std::filesystem::create_directory(run.h.dir.path() / "Three");
    for (const char* name : {"Three/c.prg", "Three/a.prg", "Three/b.prg"})
        run.h.dir.Write(name, {});
    // The second scratch removes the root's old.prg, the third finds nothing, and the fourth then
    // meets the switched-on protection.
    for (const char* command : {"S:THREE/*.PRG", "S:OLD.PRG", "S:OLD.PRG", "S:THREE/*.PRG"})
        run.Send(command);
    run.h.op.protectDeleting = false;
    // Switched on between the third delete and the fourth.
    run.h.op.onMessages = [&run] {
        // The first "File/dir not found..." comes from the third command, so the switch happens
        // before the fourth is read; this shows the setting is checked at each scratch.
        if (run.h.op.log.back() == "File/dir not found...")
            run.h.op.protectDeleting = true;
    };
    run.h.RunUntilQuiet();

    EXPECT_EQ(run.h.Port().output,
              Concat({{0xEF}, OkWire, {0xEF}, OkWire, {0xEF}, DeleteErrorWire, {0xEF}, DeleteErrorWire}));
    EXPECT_EQ(run.h.op.log,
              SessionLog({"Action", "Deleting file: three/*.prg", Waiting, "Action", "Deleting file: old.prg", Waiting,
                          "Action", "Deleting file: old.prg", "File/dir not found...", Waiting, "Action",
                          "Deleting file: three/*.prg", "Can't delete! Protected deleting!!!", Waiting}));
    // The first that the search reports, by name.
    EXPECT_FALSE(std::filesystem::exists(run.Under("Three/a.prg")));
    // The wildcard scratch runs twice, but its second run is refused, so b.prg and c.prg both
    // remain.
    EXPECT_TRUE(std::filesystem::exists(run.Under("Three/b.prg")));
    EXPECT_TRUE(std::filesystem::exists(run.Under("Three/c.prg")));
}

TEST(DiskCommands, ALongCommandIsCutInTheLogButCarriedOutWhole)
{
    CommandRun run;
    // "M:" plus 253 letters makes a 255-byte payload.
    const std::string name(253, 'A');
    run.Send("M:" + name);
    run.h.RunUntilQuiet();

    EXPECT_EQ(run.h.Port().output, Concat({{0xEF}, OkWire}));
    // 18 characters of prefix plus 253 letters come to 271, so the logged line is cut to its first
    // 255 characters, and the letters appear in lower case, as they are on disk.
    const std::string line = "Making directory: " + std::string(253, 'a');
    EXPECT_EQ(run.h.op.log.at(3), line.substr(0, 255));
    // The folder is made with all 253 letters, even though the log shows fewer.
    EXPECT_TRUE(std::filesystem::is_directory(run.Under(std::string(253, 'a'))));
}
