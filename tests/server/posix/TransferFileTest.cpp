// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/TransferFile.h"
#include "server/FileError.h"
#include "support/TempDir.h"
#include "support/UnfinishedSaves.h"
#include "support/posix/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// Bytes count up from `first` and wrap at 256. In Block(300), byte 299 is uint8_t(299), which is
// 43.
std::vector<uint8_t> Block(size_t size, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(first + i);
    return bytes;
}

// Returns the text of a FileError thrown by `action`, or "no error" when nothing is thrown. Other
// exceptions pass through.
template <typename Action>
std::string FileErrorText(Action&& action)
{
    try {
        action();
    } catch (const FileError& error) {
        return error.what();
    }
    return "no error";
}

// The file-size limit makes a write store part of its bytes.
[[noreturn]] void WriteBeyondTheSizeLimit(const std::string& path)
{
    // A 100-byte limit on file size, both soft and hard, for this process only. It is run inside a
    // death test's child, so the test runner itself is not limited.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // With SIGXFSZ ignored, going past the limit makes the write store what fits and return short,
    // or fail, instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    {
        // The scope makes the file's destructor run before exit. The error text goes to standard
        // error, where EXPECT_EXIT looks for it.
        TransferFile file;
        if (file.Create(path))
            std::cerr << FileErrorText([&] { file.Write(Block(255)); }) << std::endl;
    }
    // _Exit ends the child with code 0 without running the process's static destructors.
    std::_Exit(0);
}

class Transfer : public ::testing::Test {
protected:
    std::string Make(const std::string& name, const std::vector<uint8_t>& bytes, mode_t mode = 0644)
    {
        const std::string path = dir.Write(name, bytes).string();
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }
    std::string Under(const std::string& name) const { return (dir.path() / name).string(); }
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type. The
    // stat result is not checked, so a missing file gives 0.
    static unsigned PermissionBits(const std::string& path)
    {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    TempDir dir;
    TransferFile file;
};

} // namespace

// A 300-byte file comes back as 255 bytes, then 45, then 0, which marks the end. Mode 0444 does
// not stop a load.
TEST_F(Transfer, LoadReadsBlockByBlockAndAReadOnlyFileLoads)
{
    const std::string path = Make("locked.prg", Block(300), 0444);
    ASSERT_TRUE(file.OpenForLoad(path));
    std::array<uint8_t, 255> buffer{};
    ASSERT_EQ(file.Read(buffer), 255u);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), Block(255));
    ASSERT_EQ(file.Read(buffer), 45u);
    EXPECT_EQ(buffer[44], uint8_t(299));
    EXPECT_EQ(file.Read(buffer), 0u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    file.Close(); // closing twice is harmless
}

// An empty name, a missing file, a directory and a FIFO are each refused, and each refusal leaves
// nothing open.
TEST_F(Transfer, LoadOpensOnlyExistingFiles)
{
    std::filesystem::create_directory(dir.path() / "sub");
    ASSERT_EQ(::mkfifo(Under("pipe").c_str(), 0644), 0);
    for (const std::string& name : {std::string(), Under("missing"), Under("sub"), Under("pipe")}) {
        EXPECT_FALSE(file.OpenForLoad(name)) << name;
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST_F(Transfer, SaveToANewNameWritesStraightThrough)
{
    ASSERT_TRUE(file.Create(Under("new.prg")));
    file.Write(Block(255));
    // The first block is on disk before Close, and an empty write adds nothing.
    EXPECT_EQ(dir.Read("new.prg").size(), 255u); // no buffer of its own
    file.Write({});
    file.Write(Block(10, 7));
    file.Close();
    std::vector<uint8_t> expected = Block(255);
    const auto tail = Block(10, 7);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(dir.Read("new.prg"), expected);
}

// Over an existing file, the bytes go to a hidden temporary named after it in the same folder.
// Close puts that temporary in place and gives it the old file's permission bits, here 0640.
TEST_F(Transfer, SaveOverAFileReplacesItOnlyWhenComplete)
{
    const std::string path = Make("old.prg", Block(1000), 0640);
    ASSERT_TRUE(file.Create(path));
    file.Write(Block(255));
    file.Write(Block(10, 7));
    EXPECT_EQ(dir.Read("old.prg"), Block(1000)) << "the old file changed while the save ran";
    const auto parts = UnfinishedSaves(dir.path());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].starts_with(".old.prg.")) << parts[0];

    file.Close();
    auto expected = Block(255);
    const auto tail = Block(10, 7);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(dir.Read("old.prg"), expected);
    EXPECT_EQ(PermissionBits(path), 0640u);
    EXPECT_EQ(UnfinishedSaves(dir.path()), std::vector<std::string>());
}

// Dropping a TransferFile mid-save, calling Abandon, and opening the same object for load before
// Close all discard the new bytes. The old 1000 bytes stay, and no temporary is left.
TEST_F(Transfer, SaveThatIsBrokenOffLeavesTheOldFileAndNoTemporary)
{
    const std::string path = Make("old.prg", Block(1000));
    {
        TransferFile dropped;
        ASSERT_TRUE(dropped.Create(path));
        dropped.Write(Block(255));
    }
    ASSERT_TRUE(file.Create(path));
    file.Write(Block(255));
    file.Abandon();
    EXPECT_FALSE(file.IsOpen());
    // A later transfer of the same file starts afresh.
    ASSERT_TRUE(file.Create(path));
    file.Write(Block(3));
    ASSERT_TRUE(file.OpenForLoad(path));
    file.Close();

    EXPECT_EQ(dir.Read("old.prg"), Block(1000));
    EXPECT_EQ(UnfinishedSaves(dir.path()), std::vector<std::string>());
}

// The temporary is made beside the link's target in real/, and the link itself stays a link after
// Close.
TEST_F(Transfer, SaveThroughALinkReplacesTheFileItPointsTo)
{
    std::filesystem::create_directory(dir.path() / "real");
    const std::string target = Make("real/target.prg", Block(1000), 0600);
    std::filesystem::create_symlink("real/target.prg", dir.path() / "link.prg");
    ASSERT_TRUE(file.Create(Under("link.prg")));
    file.Write(Block(20));
    const auto parts = UnfinishedSaves(dir.path());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].starts_with("real/.target.prg.")) << parts[0];
    file.Close();

    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.prg"));
    EXPECT_EQ(dir.Read("real/target.prg"), Block(20));
    EXPECT_EQ(PermissionBits(target), 0600u);
}

// The name is 250 characters, close to the 255-byte name limit of common Linux file systems. Even
// so, a save over that file must still complete.
TEST_F(Transfer, ReplacingKeepsAVeryLongNameWithinTheFileSystemsLimit)
{
    const std::string name(250, 'n');
    const std::string path = Make(name, Block(10));
    ASSERT_TRUE(file.Create(path));
    file.Write(Block(5));
    file.Close();
    EXPECT_EQ(dir.Read(name), Block(5));
}

// Refused names are a read-only file, a directory, an empty name, a path in a missing folder, a
// FIFO and a dangling link. The link's target must not be created.
TEST_F(Transfer, SaveRefusesReadOnlyFilesDirectoriesAndEmptyNames)
{
    const std::string locked = Make("locked.prg", Block(5), 0444);
    std::filesystem::create_directory(dir.path() / "sub");
    ASSERT_EQ(::mkfifo(Under("pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink(Under("elsewhere"), dir.path() / "dangling");
    for (const std::string& name :
         {locked, Under("sub"), std::string(), Under("nosuch/new.prg"), Under("pipe"), Under("dangling")}) {
        EXPECT_FALSE(file.Create(name)) << name;
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(dir.Read("locked.prg"), Block(5)); // root could have emptied it
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere"));
}

TEST_F(Transfer, FailedTransfersThrowTheUsersText)
{
    // /dev/full fails every write with ENOSPC, which the user sees as "Disk full".
    ASSERT_TRUE(file.Create("/dev/full"));
    EXPECT_EQ(FileErrorText([&] { file.Write(Block(255)); }), "Disk full");

    // A file opened for writing cannot be read.
    ASSERT_TRUE(file.Create(Under("out")));
    std::array<uint8_t, 255> buffer{};
    // Reading a file opened for writing fails with EBADF, code 9. That code has no text of its
    // own, so it shows as "I/O error" with its number.
    EXPECT_EQ(FileErrorText([&] { file.Read(buffer); }), "I/O error 9");
}

TEST(TransferDeathTest, AShortWriteIsADiskFull)
{
    TempDir dir;
    // Only 100 of the 255 bytes land, and the short write is reported as "Disk full".
    EXPECT_EXIT(WriteBeyondTheSizeLimit((dir.path() / "limited").string()), ::testing::ExitedWithCode(0), "Disk full");
    EXPECT_EQ(dir.Read("limited").size(), 100u);
}

TEST(TransferDeathTest, ADiskThatFillsDuringASaveLeavesTheOldFile)
{
    TempDir dir;
    const auto path = dir.Write("old.prg", Block(1000)).string();
    // When the replacement hits the size limit, the old file is kept whole and the temporary is
    // removed.
    EXPECT_EXIT(WriteBeyondTheSizeLimit(path), ::testing::ExitedWithCode(0), "Disk full");
    EXPECT_EQ(dir.Read("old.prg"), Block(1000));
    EXPECT_EQ(UnfinishedSaves(dir.path()), std::vector<std::string>());
}

TEST_F(Transfer, ReplacementThatCannotBePutInPlaceIsReportedAndRemoved)
{
    const std::string path = Make("old.prg", Block(1000));
    ASSERT_TRUE(file.Create(path));
    file.Write(Block(20));
    // Someone else puts a folder where the file was.
    std::filesystem::remove(path);
    std::filesystem::create_directories(dir.path() / "old.prg" / "inside");
    EXPECT_EQ(FileErrorText([&] { file.Close(); }), "I/O error 21");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(UnfinishedSaves(dir.path()), std::vector<std::string>());
}

// What an ordinary user's server meets: a child gives up root, runs
// `check` and exits with its verdict.
template <typename Check>
[[noreturn]] void AsOrdinaryUser(Check&& check)
{
    // Exit code 2 means the switch to the other user failed, and 1 means `check` failed. Only 0
    // passes the EXPECT_EXIT below.
    if (!BecomeNobody())
        std::_Exit(2);
    std::_Exit(check() ? 0 : 1);
}

TEST(TransferDeathTest, OrdinaryUserReplacesOnlyWhatTheyMayWrite)
{
    TempDir dir;
    // A folder the user may not add to, holding a file they may write: the
    // save goes over it (SaveAsideTest has the whole story). And a file of someone else's in a
    // folder open to all: not theirs to replace.
    std::filesystem::create_directory(dir.path() / "closed");
    std::filesystem::create_directory(dir.path() / "open");
    const auto writable = dir.Write("closed/shared.prg", Block(100)).string();
    const auto theirs = dir.Write("open/theirs.prg", Block(100)).string();
    // The top folder is 0755, so the other user can pass through it. The closed folder is 0755
    // with a 0666 file, so that file is writable there but nothing can be created beside it. The
    // open folder is 0777, but its 0644 file belongs to the test's user.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir.path() / "closed").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir.path() / "open").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(writable.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);

    EXPECT_EXIT(AsOrdinaryUser([&] {
                    TransferFile file;
                    if (!file.Create(writable))
                        return false;
                    file.Write(Block(7));
                    file.Close();
                    // The second Create must be refused, even though the folder would let this
                    // user create a temporary there.
                    return !file.Create(theirs);
                }),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(dir.Read("closed/shared.prg"), Block(7));
    EXPECT_EQ(dir.Read("open/theirs.prg"), Block(100));
    EXPECT_EQ(UnfinishedSaves(dir.path()), std::vector<std::string>());
}

// Codes without a text of their own show as "I/O error" and the number, so EIO (5) reads "I/O
// error 5".
TEST(FileError, TextsByErrorCode)
{
    const std::vector<std::pair<int, std::string>> texts{
        {ENOENT, "File not found"},      {EACCES, "File access denied"}, {EPERM, "File access denied"},
        {EMFILE, "Too many open files"}, {ENOSPC, "Disk full"},          {EIO, "I/O error 5"},
        {EROFS, "I/O error 30"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_STREQ(FileError(code).what(), text.c_str()) << code;
    EXPECT_STREQ(FileError::DiskFull().what(), "Disk full");
}
