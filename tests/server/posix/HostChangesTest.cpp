// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/NamedChanges.h"
#include "server/hostfs/HostFileSystem.h"
#include "support/ByteLiterals.h"
#include "support/NamedFiles.h"
#include "support/TempDir.h"
#include "support/TreeSnapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// Each test gets a fresh copy of this fixture. It builds a served tree with the folders Games,
// Games/Arcade and Empty and four files, one of them read-only (mode 0444). A HostFileSystem with
// no drive mappings serves that tree.
class HostChanges : public ::testing::Test {
protected:
    HostChanges()
    {
        // The order matters: create_directory makes no parents, so Games must exist before
        // Games/Arcade.
        for (const char* folder : {"Games", "Games/Arcade", "Empty"})
            std::filesystem::create_directory(dir.path() / folder);
        dir.Write("Games/Pacman.prg", AsBytes("pacman"));
        dir.Write("LongFileName.prg", AsBytes("long"));
        dir.Write("old.prg", AsBytes("old"));
        ::chmod(dir.Write("locked.prg", AsBytes("locked")).c_str(), 0444);
    }

    // Host path of a name under the served root, in the form the assertions compare against.
    std::string Under(const std::string& name) const { return (dir.path() / name).string(); }
    bool Exists(const std::string& name) const
    {
        // symlink_status does not follow links, so a link counts as existing even when it dangles
        // or its target is gone.
        return std::filesystem::exists(std::filesystem::symlink_status(Under(name)));
    }

    TempDir dir;
    // Declared after dir, so it is built after dir and can take the temporary root as its served
    // folder.
    HostFileSystem fs{dir.path().string(), DriveMap{}};
};

// A folder on another file system than the temporary directories, where
// the machine has one (a tmpfs at /dev/shm).
class OtherFileSystem {
public:
    // mkdtemp rewrites the XXXXXX in the buffer itself, hence pattern.data(). On failure path_
    // stays empty, which callers read as "no second file system".
    OtherFileSystem()
    {
        std::string pattern = "/dev/shm/torvane-other-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern;
    }
    ~OtherFileSystem()
    {
        // The error_code overload is used so that removal problems cannot throw out of the
        // destructor.
        std::error_code error;
        if (!path_.empty())
            std::filesystem::remove_all(path_, error);
    }
    // Empty when there is none.
    const std::string& path() const { return path_; }

    // True only when both stat calls succeed and the device numbers differ. A failing stat counts
    // as the same device, so the cross-device test skips.
    static bool Differs(const std::string& a, const std::string& b)
    {
        struct stat sa {
        }, sb{};
        return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev != sb.st_dev;
    }

private:
    std::string path_;
};

} // namespace

// MakeFolderNamed returns 0 on success and accepts a trailing backslash. Refused names include one
// existing in another case ("GAMES"), the alias of LongFileName.prg, empty or root names, a
// missing or file parent, a wildcard, ".." and an unmapped drive.
TEST_F(HostChanges, MakeDirectoryRefusesEveryNameThatExistsInAnyCase)
{
    EXPECT_EQ(MakeFolderNamed(fs, "new"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Under("new")));
    EXPECT_EQ(MakeFolderNamed(fs, "games\\arcade\\deep\\"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Under("Games/Arcade/deep")));

    // "new" is refused here because the first call above created it.
    for (const char* refused :
         {"GAMES", "new", "Old.prg", "longfi~1.prg", "", "\\", "nosuch\\new", "old.prg\\new", "new*", "..", "q:new"})
        EXPECT_NE(MakeFolderNamed(fs, refused), 0) << refused;
}

TEST_F(HostChanges, RemoveDirectoryTakesOnlyAnEmptyFolderNamedByItself)
{
    // The link points at an empty folder, yet "emptylink" is refused, as are "." forms: a folder
    // is removed only when named directly. The snapshot shows refusals change nothing.
    std::filesystem::create_directory_symlink(Under("Empty"), Under("EmptyLink"));
    const Tree before = TreeSnapshot(dir.path());
    for (const char* refused : {"games", "old.prg", "emptylink", "empty\\.", "empty\\..\\empty\\.", "\\", "nosuch", ""})
        EXPECT_FALSE(RemoveFolderNamed(fs, refused)) << refused;
    EXPECT_EQ(TreeSnapshot(dir.path()), before);

    EXPECT_TRUE(RemoveFolderNamed(fs, "EMPTY"));
    EXPECT_FALSE(Exists("Empty"));
}

// A folder that a drive stands in keeps existing and keeps its name, as
// Windows keeps the process's current directory.
TEST_F(HostChanges, TheCurrentFolderAndWhatHoldsItStayPut)
{
    // After the change the held names are "." (the current folder), its rooted path, and
    // "..\\..\\..\\games", an ancestor. None may be removed or renamed away.
    std::filesystem::create_directory(Under("Games/Arcade/Empty"));
    ASSERT_EQ(fs.ChangeDirectory("games\\arcade\\empty"), 0);
    for (const char* held : {".", "\\games\\arcade\\empty", "..\\..\\..\\games"}) {
        EXPECT_FALSE(RemoveFolderNamed(fs, held)) << held;
        EXPECT_NE(RenameNamed(fs, held, "\\moved"), 0) << held;
    }
    EXPECT_TRUE(std::filesystem::is_directory(Under("Games/Arcade/Empty")));
    EXPECT_FALSE(Exists("moved"));
    EXPECT_EQ(fs.CurrentDirectory(), Under("Games/Arcade/Empty"));

    // Back at the root, the same rename succeeds, so the earlier refusals came only from the
    // folder being current.
    ASSERT_EQ(fs.ChangeDirectory("\\"), 0);
    EXPECT_EQ(RenameNamed(fs, "games\\arcade\\empty", "moved"), 0);
}

// A folder mapped to a drive is that drive's root wherever it is reached
// from: it keeps existing and keeps its name, as the served folder does.
TEST_F(HostChanges, ADrivesRootStaysPutWhenReachedFromAnotherDrive)
{
    // E and G map to folders inside the served tree. "g:.." still names G's root, because ".."
    // stops at a drive's root, so it is refused like "games". Both drives stay enterable
    // afterwards.
    DriveMap drives;
    drives.Override("E=" + Under("Empty"));
    drives.Override("G=" + Under("Games"));
    HostFileSystem mapped(dir.path().string(), drives);
    const Tree before = TreeSnapshot(dir.path());
    EXPECT_FALSE(RemoveFolderNamed(mapped, "empty"));
    EXPECT_NE(RenameNamed(mapped, "games", "moved"), 0);
    EXPECT_NE(RenameNamed(mapped, "g:..", "moved"), 0);
    EXPECT_EQ(TreeSnapshot(dir.path()), before);
    EXPECT_EQ(mapped.ChangeDirectory("g:"), 0);
    EXPECT_EQ(mapped.ChangeDirectory("e:"), 0);
}

TEST_F(HostChanges, DeleteFileRefusesFoldersAndReadOnlyFiles)
{
    // A link to the read-only file is made first. Refused are the read-only file by another case,
    // a folder with or without a trailing backslash, a missing name and an empty one. Deletion
    // then matches by case and by alias.
    std::filesystem::create_symlink(Under("locked.prg"), Under("link.prg"));
    for (const char* refused : {"LOCKED.PRG", "games", "nosuch", "", "games\\"})
        EXPECT_FALSE(DeleteFileNamed(fs, refused)) << refused;
    EXPECT_TRUE(Exists("locked.prg"));

    EXPECT_TRUE(DeleteFileNamed(fs, "OLD.PRG"));
    EXPECT_FALSE(Exists("old.prg"));
    EXPECT_TRUE(DeleteFileNamed(fs, "longfi~1.prg"));
    EXPECT_FALSE(Exists("LongFileName.prg"));
}

TEST_F(HostChanges, RenameNeverReplaces)
{
    // With "NEW" present, "new" exists in another case. Each pair below is {new name, old name}.
    // Refused targets cover an existing name in any case, an alias, the same name, an empty name,
    // a folder into its own subfolder, a missing folder and a wildcard.
    dir.Write("NEW", AsBytes("new"));
    const Tree before = TreeSnapshot(dir.path());
    for (const auto& [newName, oldName] :
         std::vector<std::pair<std::string, std::string>>{{"new", "old.prg"},
                                                          {"GAMES", "old.prg"},
                                                          {"longfi~1.prg", "old.prg"},
                                                          {"old.prg", "old.prg"},
                                                          {"x", "nosuch"},
                                                          {"", "old.prg"},
                                                          {"x", ""},
                                                          {"games\\arcade\\x", "games"},
                                                          {"nosuch\\x", "old.prg"},
                                                          {"x*", "old.prg"}})
        EXPECT_NE(RenameNamed(fs, oldName, newName), 0) << oldName << " to " << newName;
    EXPECT_EQ(TreeSnapshot(dir.path()), before);

    // Rename may also move: a file into a subfolder, then a folder (matched regardless of case) to
    // the root, with its contents following.
    EXPECT_EQ(RenameNamed(fs, "old.prg", "games\\arcade\\moved.prg"), 0);
    EXPECT_EQ(dir.Read("Games/Arcade/moved.prg"), AsBytes("old"));
    EXPECT_EQ(RenameNamed(fs, "GAMES\\ARCADE", "arcade"), 0);
    EXPECT_EQ(dir.Read("arcade/moved.prg"), AsBytes("old"));
}

TEST_F(HostChanges, AcrossFileSystemsAFileIsCopiedThenRemovedAndAFolderStays)
{
    const OtherFileSystem other;
    // Skip when /dev/shm could not be used or sits on the same device as the temporary root.
    if (other.path().empty() || !OtherFileSystem::Differs(other.path(), dir.path().string()))
        GTEST_SKIP() << "no second file system at /dev/shm";
    DriveMap drives;
    drives.Override("O=" + other.path());
    HostFileSystem mapped(dir.path().string(), drives);
    ::chmod(Under("old.prg").c_str(), 0640);
    // The first time is the access time and the second the modification time. Mode 0640 and mtime
    // 1000000000 are checked on the copy below.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, Under("old.prg").c_str(), times, 0);

    EXPECT_EQ(RenameNamed(mapped, "old.prg", "o:moved.prg"), 0);
    EXPECT_FALSE(Exists("old.prg"));
    const std::string moved = other.path() + "/moved.prg";
    struct stat st {};
    ASSERT_EQ(::stat(moved.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file-type bits of st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(TreeSnapshot(other.path()), (Tree{{"moved.prg", "old"}}));

    // Never over an existing name, and never a folder.
    dir.Write("old.prg", AsBytes("second"));
    // "MOVED.PRG" matches the existing moved.prg regardless of case, so nothing is copied over it.
    // A folder is not moved across file systems at all.
    EXPECT_NE(RenameNamed(mapped, "old.prg", "o:MOVED.PRG"), 0);
    EXPECT_NE(RenameNamed(mapped, "games", "o:games"), 0);
    EXPECT_EQ(dir.Read("old.prg"), AsBytes("second"));
    EXPECT_EQ(dir.Read("Games/Pacman.prg"), AsBytes("pacman"));
    EXPECT_EQ(TreeSnapshot(other.path()), (Tree{{"moved.prg", "old"}}));
}
