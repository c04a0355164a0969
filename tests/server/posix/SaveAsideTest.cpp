// SPDX-License-Identifier: GPL-3.0-or-later
// A save over a file whose folder takes no replacement beside it, as the
// user who meets that: the new content waits in the system's temporary
// folder and goes over the old file only when the save is complete.
#include "server/FileError.h"
#include "server/TransferFile.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"
#include "support/posix/InodeFlag.h"
#include "support/posix/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace torvane;
using namespace torvane::test;

namespace {

constexpr size_t OldSize = 100000;
constexpr size_t BlockSize = 255;
// Where the tests break a save off: ten blocks in.
constexpr size_t BrokenOffAt = 10 * BlockSize;
// The exit status of a child that cannot mount a file system.
constexpr int CannotTry = 77;

std::vector<std::string> Entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Fills the disk that holds `filler` up, then gives back `pages` pages.
bool FillAllButPages(const std::filesystem::path& filler, off_t pages)
{
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::vector<uint8_t> page(4096, 0xAA);
    off_t filled = 0;
    for (ssize_t put; fd >= 0 && (put = ::write(fd, page.data(), page.size())) > 0;)
        filled += put;
    const bool done = fd >= 0 && errno == ENOSPC && ::ftruncate(fd, filled - pages * 4096) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

// Saves `content` block by block.
void SaveBlocks(TransferFile& file, const std::vector<uint8_t>& content)
{
    for (size_t at = 0; at < content.size(); at += BlockSize)
        file.Write(std::span(content).subspan(at, std::min(BlockSize, content.size() - at)));
}

// A folder that takes no file beside game.prg, and who saves over it.
struct FolderKind {
    const char* what;
    mode_t folderMode;
    int folderFlag; // a chattr flag, or 0
    uid_t fileOwner;
    mode_t fileMode;
    bool saverIsNobody;
};

// In `dir`: folder/game.prg (OldSize bytes) as `kind` has it, and aside/,
// the temporary folder open to all. The flag is set by the caller.
std::filesystem::path MakeFolder(const TempDir& dir, const FolderKind& kind)
{
    const auto folder = dir.path() / "folder";
    const auto aside = dir.path() / "aside";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(aside);
    const auto game = dir.Write("folder/game.prg", Pattern(OldSize));
    EXPECT_EQ(::chown(game.c_str(), kind.fileOwner, kind.fileOwner == 0 ? 0 : NoGroupGid), 0);
    EXPECT_EQ(::chmod(game.c_str(), kind.fileMode), 0);
    EXPECT_EQ(::chmod(folder.c_str(), kind.folderMode), 0);
    EXPECT_EQ(::chmod(aside.c_str(), 01777), 0);
    EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    return game;
}

// Saves BrokenOffAt bytes over game.prg in each kind of folder, once
// completed and once broken off (the server drops an unfinished save's
// file, whether the C64 cancelled or the connection went).
void SaveInEachWay(const std::vector<FolderKind>& kinds)
{
    const auto content = Pattern(BrokenOffAt, 9);
    for (const auto& kind : kinds) {
        for (const bool completed : {true, false}) {
            SCOPED_TRACE(std::string(kind.what) + (completed ? ", completed" : ", broken off"));
            TempDir dir;
            const auto game = MakeFolder(dir, kind);
            const InodeFlag flag(dir.path() / "folder", kind.folderFlag);
            ASSERT_TRUE(kind.folderFlag == 0 || flag.Set());

            const int status = InChild([&] {
                if (kind.saverIsNobody && !BecomeNobody())
                    return 2;
                ::setenv("TMPDIR", (dir.path() / "aside").c_str(), 1);
                TransferFile file;
                if (!file.Create(game)) {
                    std::cerr << "the save was refused\n";
                    return 1;
                }
                SaveBlocks(file, content);
                if (dir.Read("folder/game.prg") != Pattern(OldSize) || Entries(game.parent_path()).size() != 1) {
                    std::cerr << "the folder changed while the save ran\n";
                    return 1;
                }
                if (completed)
                    file.Close();
                return 0;
            });
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(dir.Read("folder/game.prg") == (completed ? content : Pattern(OldSize)));
            EXPECT_EQ(Entries(game.parent_path()), std::vector<std::string>{"game.prg"});
            EXPECT_EQ(Entries(dir.path() / "aside"), std::vector<std::string>());
            // Written over, it is still the same file: its owner and mode stay.
            struct stat st {};
            ASSERT_EQ(::stat(game.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, kind.fileOwner);
            EXPECT_EQ(st.st_mode & 07777, kind.fileMode);
        }
    }
}

} // namespace

TEST(SaveAside, FoldersAnOrdinaryUserCannotReplaceInTakeTheSaveAtItsEnd)
{
    SaveInEachWay({
        // The user's own file in a folder of root's closed to them.
        {"a folder closed to the user", 0755, 0, NobodyUid, 0644, true},
        // Anyone may write root's file, but only root may rename over it.
        {"a sticky folder holding another user's file", 01777, 0, 0, 0666, true},
    });
}

TEST(SaveAside, FoldersThatRefuseRootARenameTakeTheSaveAtItsEnd)
{
    const std::vector<FolderKind> kinds{
        {"a folder with chattr +i", 0755, FS_IMMUTABLE_FL, 0, 0644, false},
        {"a folder with chattr +a", 0755, FS_APPEND_FL, 0, 0644, false},
    };
    TempDir probe;
    if (!InodeFlag(probe.path(), FS_APPEND_FL).Set())
        GTEST_SKIP() << "chattr flags cannot be set here (not root, or a file system without them)";
    SaveInEachWay(kinds);
}

// The new content, longer than the old, does not fit on the disk that
// holds the old file: the save fails at its end and the old file stays
// whole. A small tmpfs, mounted in a mount namespace of the child's own.
TEST(SaveAside, ADiskWithoutRoomForTheNewContentLeavesTheOldFileWhole)
{
    TempDir dir;
    const auto small = dir.path() / "small";
    const auto aside = dir.path() / "aside";
    std::filesystem::create_directory(small);
    std::filesystem::create_directory(aside);
    ASSERT_EQ(::chmod(aside.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const auto game = small / "game.prg";

    const int status = InChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0)
            return CannotTry;
        const auto old = Pattern(OldSize);
        dir.Write("small/game.prg", old);
        if (::chown(game.c_str(), NobodyUid, NoGroupGid) != 0 || !FillAllButPages(small / "filler", 10) ||
            !BecomeNobody()) {
            std::cerr << "cannot fill the disk and become nobody\n";
            return 1;
        }
        ::setenv("TMPDIR", aside.c_str(), 1);

        TransferFile file;
        if (!file.Create(game.string())) {
            std::cerr << "the save was refused\n";
            return 1;
        }
        // Twenty pages more than the old file, where ten are free.
        SaveBlocks(file, Pattern(OldSize + 20 * 4096, 9));
        try {
            file.Close();
            std::cerr << "the save was stored on a full disk\n";
            return 1;
        } catch (const FileError& error) {
            if (std::string(error.what()) != "Disk full") {
                std::cerr << "failed with " << error.what() << "\n";
                return 1;
            }
        }
        if (dir.Read("small/game.prg") != old) {
            std::cerr << "the old file changed\n";
            return 1;
        }
        return 0;
    });
    if (status == CannotTry)
        GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Entries(aside), std::vector<std::string>());
}
