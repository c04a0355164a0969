// SPDX-License-Identifier: GPL-3.0-or-later
// Why an outcome the log shows came out as it did, in the system's words,
// and what a scratch removed: told to the operator beside the line.
#include "support/ByteLiterals.h"
#include "support/ServerHarness.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace torvane;
using namespace torvane::test;

// Each case runs against a fresh folder and expects exactly one reason: the log line the request
// brings, a newline, then the indented reason in the system's words. For example, "S:GAMES" meets
// the nonempty Games folder and gives "Directory not empty", while "R:RO.PRG=NOTES.BIN" asks for
// notes.bin to take the name ro.prg, which already exists.
TEST(OutcomeReasons, EachRefusalSaysWhyAndAScratchWhatItRemoved)
{
    const struct {
        uint8_t request;
        std::string text;
        std::string explained;
    } cases[] = {
        {ptLoad, "NOSUCH.PRG", "Sending file:nosuch.prg\n  nosuch.prg not sent: No such file or directory"},
        {ptLoad, "NOWHERE/X.PRG", "Sending file:nowhere/x.prg\n  nowhere/x.prg not sent: No such file or directory"},
        {ptSave, "RO.PRG", "Getting file: ro.prg\n  ro.prg not saved: Permission denied"},
        {ptSave, "GAMES", "Getting file: games\n  games not saved: Is a directory"},
        {ptDiskCommand, "M:GAMES", "Making directory: games\n  games not made: File exists"},
        {ptDiskCommand, "X:ANY", "Action\n  Unknown disk command x:"},
        {ptDiskCommand, "HELLO", "Action\n  Not a disk command: hello"},
        {ptDiskCommand, "S:GAMES", "Delete error: Games\n  Games not deleted: Directory not empty"},
        {ptDiskCommand, "S:RO.PRG", "Delete error: ro.prg\n  ro.prg not deleted: Permission denied"},
        {ptDiskCommand, "S:NOTE*", "Deleting file: note*\n  Deleted notes.bin"},
        {ptDiskCommand, "S:NOSUCH", "File/dir not found...\n  No such file or directory"},
        {ptDiskCommand, "C:NOSUCH", "Error changing dir to: nosuch\n  No such file or directory"},
        {ptDiskCommand, "C:D:", "Changing disk drive to: d:\n  No drive D: is served; --drive D=FOLDER serves one"},
        {ptDiskCommand, "R:RO.PRG=NOTES.BIN", "Rename Error!\n  notes.bin not renamed: File exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ServerHarness h;
        // Games holds a file so that scratching it fails, and its existence is what makes
        // "M:GAMES" meet "File exists".
        std::filesystem::create_directory(h.dir.path() / "Games");
        h.dir.Write("Games/pacman.prg", {});
        h.dir.Write("notes.bin", {});
        ::chmod(h.dir.Write("ro.prg", {}).c_str(), 0444);
        // Deleting is left unprotected so that the S: cases run against the files.
        h.op.protectDeleting = false;
        // A 0x10 byte opens the transaction that the request packet then fills.
        h.Feed(Bytes({0x10}));
        h.FeedPacket(c.request, AsBytes(c.text));
        h.RunUntilQuiet();
        EXPECT_EQ(h.op.reasons, std::vector<std::string>{c.explained});
    }
}
