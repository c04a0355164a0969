/*
 * Tests TransferFile, which the server uses to read loads and write saves, together with the user
 * texts that FileError carries. Loads are read in buffer-sized blocks, ending with a short block
 * and then 0. Create makes a new file or empties an existing one, and writes reach the disk at
 * once. Only regular files are accepted, and a failure throws a FileError whose what() is the text
 * the user sees. A death test runs a write under a file-size limit in a child process, so that a
 * short write is shown to be reported as a full disk.
 */
#include "server/FileError.h"
#include "server/TransferFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// Counts up from `first`, wrapping through uint8_t; for example Block(300)[299] is uint8_t(299),
// which is 43.
std::vector<uint8_t> Block(size_t size, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(first + i);
    return bytes;
}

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
    // Sets the soft and hard limits to 100 bytes. It runs only inside the child process that
    // EXPECT_EXIT starts, so the test runner itself is not limited.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // With SIGXFSZ ignored, a write that crosses the limit stores bytes up to the limit and
    // returns a short count instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    TransferFile file;
    if (file.Create(path))
        std::cerr << FileErrorText([&] { file.Write(Block(255)); }) << std::endl;
    // _Exit leaves at once with code 0 and skips all cleanup, so the exit code alone is what the
    // death test checks.
    std::_Exit(0);
}

class Transfer : public ::testing::Test {
protected:
    // Writes the file and then sets its mode; a failed chmod fails the test but the path is still
    // returned.
    std::string Make(const std::string& name, const std::vector<uint8_t>& bytes, mode_t mode = 0644)
    {
        const std::string path = dir.Write(name, bytes).string();
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }
    std::string Under(const std::string& name) const { return (dir.path() / name).string(); }

    TempDir dir;
    TransferFile file;
};

} // namespace

TEST_F(Transfer, LoadReadsBlockByBlockAndAReadOnlyFileLoads)
{
    const std::string path = Make("locked.prg", Block(300), 0444);
    ASSERT_TRUE(file.OpenForLoad(path));
    std::array<uint8_t, 255> buffer{};
    // Reads fill as much of the 255-byte buffer as the file has left: 300 bytes arrive as 255,
    // then 45, then 0.
    ASSERT_EQ(file.Read(buffer), 255u);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), Block(255));
    ASSERT_EQ(file.Read(buffer), 45u);
    EXPECT_EQ(buffer[44], uint8_t(299));
    EXPECT_EQ(file.Read(buffer), 0u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    file.Close(); // closing twice is harmless
}

TEST_F(Transfer, LoadOpensOnlyExistingFiles)
{
    std::filesystem::create_directory(dir.path() / "sub");
    ASSERT_EQ(::mkfifo(Under("pipe").c_str(), 0644), 0);
    // An empty name, a missing path, a directory and a FIFO are all refused, and the file is left
    // closed after each refusal.
    for (const std::string& name : {std::string(), Under("missing"), Under("sub"), Under("pipe")}) {
        EXPECT_FALSE(file.OpenForLoad(name)) << name;
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST_F(Transfer, SaveCreatesOrEmptiesAndWritesStraightThrough)
{
    const std::string path = Make("old.prg", Block(1000));
    // The existing 1000-byte file is emptied as soon as it is created, before anything is written.
    ASSERT_TRUE(file.Create(path));
    EXPECT_TRUE(dir.Read("old.prg").empty());
    file.Write(Block(255));
    EXPECT_EQ(dir.Read("old.prg").size(), 255u); // no buffer of its own
    file.Write({});
    file.Write(Block(10, 7));
    file.Close();
    std::vector<uint8_t> expected = Block(255);
    const auto tail = Block(10, 7);
    expected.insert(expected.end(), tail.begin(), tail.end());
    // 255 bytes followed by 10 counting up from 7, 265 bytes in all; the empty write added
    // nothing.
    EXPECT_EQ(dir.Read("old.prg"), expected);

    ASSERT_TRUE(file.Create(Under("new.prg")));
    file.Close();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "new.prg"));
}

TEST_F(Transfer, SaveRefusesReadOnlyFilesDirectoriesAndEmptyNames)
{
    const std::string locked = Make("locked.prg", Block(5), 0444);
    std::filesystem::create_directory(dir.path() / "sub");
    ASSERT_EQ(::mkfifo(Under("pipe").c_str(), 0644), 0);
    // The link points to a path that does not exist; the check at the end makes sure Create
    // neither accepted the link nor made its target.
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
    // /dev/full opens normally, but every write fails with ENOSPC, which the user sees as "Disk
    // full".
    ASSERT_TRUE(file.Create("/dev/full"));
    EXPECT_EQ(FileErrorText([&] { file.Write(Block(255)); }), "Disk full");

    // A file opened for writing cannot be read.
    ASSERT_TRUE(file.Create(Under("out")));
    std::array<uint8_t, 255> buffer{};
    // Reading from a file opened only for writing fails with an error code that has no text of its
    // own, so the text is "I/O error" followed by the number.
    EXPECT_EQ(FileErrorText([&] { file.Read(buffer); }), "I/O error 9");
}

TEST(TransferDeathTest, AShortWriteIsADiskFull)
{
    TempDir dir;
    EXPECT_EXIT(WriteBeyondTheSizeLimit((dir.path() / "limited").string()), ::testing::ExitedWithCode(0), "Disk full");
    // The parent process sees exactly the 100 bytes the limit allowed to be stored.
    EXPECT_EQ(dir.Read("limited").size(), 100u);
}

TEST(FileError, TextsByErrorCode)
{
    // EACCES and EPERM share one text, while codes without a text of their own, such as EIO and
    // EROFS, become "I/O error" followed by the number.
    const std::vector<std::pair<int, std::string>> texts{
        {ENOENT, "File not found"},     {EACCES, "File access denied"}, {EPERM, "File access denied"},
        {EMFILE, "Too many open files"}, {ENOSPC, "Disk full"},         {EIO, "I/O error 5"},
        {EROFS, "I/O error 30"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_STREQ(FileError(code).what(), text.c_str()) << code;
    EXPECT_STREQ(FileError::DiskFull().what(), "Disk full");
}
