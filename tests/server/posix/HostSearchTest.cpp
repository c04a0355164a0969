// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/HostFileSystem.h"
#include "support/NamedFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

using Names = std::vector<std::string>;

// Every optional attribute bit, so a search with it also returns hidden and system entries and
// folders, "." and ".." included.
constexpr uint32_t EveryKind = faHidden | faSysFile | faVolumeId | faDirectory;

class HostSearch : public ::testing::Test {
protected:
    // Fills the file with size bytes of 0x55 and sets its mode. The ASSERT returns only from this
    // helper, not from the test.
    void Touch(const std::string& name, size_t size = 0, mode_t mode = 0644)
    {
        dir.Write(name, std::vector<uint8_t>(size, 0x55));
        ASSERT_EQ(::chmod((dir.path() / name).c_str(), mode), 0);
    }
    void MakeDir(const std::string& name) { std::filesystem::create_directory(dir.path() / name); }

    // Runs First, then Next until a nonzero result, and always calls End. Each match is copied out
    // before Next reuses rec.
    std::vector<SearchEntry> Search(const std::string& pattern, uint32_t allowed = EveryKind)
    {
        std::vector<SearchEntry> found;
        SearchRec rec;
        for (int result = search.First(rec, pattern, allowed); result == 0; result = search.Next(rec))
            found.push_back(rec);
        search.End(rec);
        return found;
    }
    Names Found(const std::string& pattern, uint32_t allowed = EveryKind)
    {
        Names names;
        for (const auto& entry : Search(pattern, allowed))
            names.push_back(entry.Name);
        return names;
    }
    // Expects exactly one match. On none it returns an empty entry, so the caller's checks fail
    // instead of reading past the end.
    SearchEntry Only(const std::string& name)
    {
        const auto found = Search(name);
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? SearchEntry{} : found.front();
    }

    TempDir dir;
    HostFileSystem fs{dir.path().string(), DriveMap{}};
    NamedSearch search{fs};
};

} // namespace

// Names are compared upper-cased: "_under" sorts after "Zeta" because '_' (0x5F) follows 'Z'
// (0x5A). "*.*" also matches names without a dot.
TEST_F(HostSearch, DotsFirstThenNamesSortedWithoutRegardToCase)
{
    for (const char* name : {"b.prg", "Zeta", "A.prg", "_under", "c.PRG", "a1"})
        Touch(name);
    // Upper-case order puts "_" after the letters, as NTFS keeps it.
    const Names all{".", "..", "A.prg", "a1", "b.prg", "c.PRG", "Zeta", "_under"};
    EXPECT_EQ(Found("*"), all);
    EXPECT_EQ(Found("*.*"), all); // names without a dot too
}

TEST_F(HostSearch, WildcardsMatchWithoutRegardToCase)
{
    for (const char* name : {"Data.bin", "data2.bin", "game.PRG", "g.prg", "notes.txt", "readme"})
        Touch(name);
    const std::vector<std::pair<std::string, Names>> cases{
        {"*.prg", {"g.prg", "game.PRG"}},
        {"?.PRG", {"g.prg"}},
        {"data*", {"Data.bin", "data2.bin"}},
        {"DATA.BIN", {"Data.bin"}},
        {"*a*.b?n", {"Data.bin", "data2.bin"}},
        {"*e", {"readme"}},
        {"r*m*", {"readme"}},
        {"nothing*", {}},
    };
    // With allowed 0 no folders are returned, so "." and ".." are absent from these lists.
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(Found(pattern, 0), expected) << pattern;

    // When nothing matches, First returns ENOENT and leaves rec closed, so no End is needed.
    SearchRec rec;
    EXPECT_EQ(search.First(rec, "nothing*", 0), ENOENT);
    EXPECT_FALSE(rec.open);
}

// A plain name lists its exact spelling first, then the other case. "Data.Bin" matches neither
// exactly, so the usual order applies.
TEST_F(HostSearch, APlainNameFindsItsExactSpellingFirst)
{
    Touch("DATA.BIN", 1);
    Touch("data.bin", 2);
    EXPECT_EQ(Found("data.bin"), (Names{"data.bin", "DATA.BIN"}));
    EXPECT_EQ(Found("DATA.BIN"), (Names{"DATA.BIN", "data.bin"}));
    EXPECT_EQ(Found("Data.Bin"), (Names{"DATA.BIN", "data.bin"}));
}

// Names that do not fit 8.3 get an alias. The first six kept characters are upper-cased, with dots
// dropped and '+' or bytes above 0x7F replaced by '_', then "~n" and up to three extension
// characters. Names that fit, even in mixed case, get none; "trailing." has no extension.
TEST_F(HostSearch, LongNamesGetNumberedAliasesThatSearchesMatch)
{
    for (const char* name : {"LongNameA.prg", "longnameB.prg", "short.prg", "my.long.name.txt", "ab+cd.seq", "readme",
                             "Mixed.Txt", "trailing.", "caf\xC3\xA9.prg"})
        Touch(name);
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> aliases{
        {"LongNameA.prg", "LONGNA~1.PRG"}, {"longnameB.prg", "LONGNA~2.PRG"}, {"short.prg", ""},
        {"my.long.name.txt", "MYLONG~1.TXT"}, {"ab+cd.seq", "AB_CD~1.SEQ"}, {"readme", ""},
        {"Mixed.Txt", ""}, {"trailing.", "TRAILI~1"}, {"caf\xC3\xA9.prg", "CAF__~1.PRG"},
    };
    // clang-format on
    for (const auto& [name, alias] : aliases)
        EXPECT_EQ(Only(name).ShortName, alias) << name;

    // Searches match aliases too and report the long name.
    EXPECT_EQ(Found("longna~2.prg"), (Names{"longnameB.prg"}));
    EXPECT_EQ(Found("LONGNA~?.*"), (Names{"LongNameA.prg", "longnameB.prg"}));
    EXPECT_EQ(Found("*~1.txt"), (Names{"my.long.name.txt"}));
}

// A real file already holds LONGNA~1.PRG, so numbering starts at 2: longname0 to longname7 take ~2
// to ~9. From ~10 the base shrinks to five characters to stay within eight: LONGN~10.
TEST_F(HostSearch, AliasesSkipTakenNamesAndShortenForLongNumbers)
{
    Touch("LONGNA~1.PRG");
    for (int i = 0; i < 10; ++i)
        Touch("longname" + std::to_string(i) + ".prg");
    EXPECT_EQ(Only("longname0.prg").ShortName, "LONGNA~2.PRG");
    EXPECT_EQ(Only("longname7.prg").ShortName, "LONGNA~9.PRG");
    EXPECT_EQ(Only("longname8.prg").ShortName, "LONGN~10.PRG");
    EXPECT_EQ(Only("longname9.prg").ShortName, "LONGN~11.PRG");
    // The real file keeps its name and is found by it before any alias.
    const auto found = Search("longna~1.prg");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().Name, "LONGNA~1.PRG");
    EXPECT_EQ(found.front().ShortName, "");
}

// Regular files get faArchive, and a mode without owner write adds faReadOnly. A leading dot makes
// a name hidden; a FIFO or dangling link is a system file. A link to a file reports as that file.
// Each allowed bit adds its own kind to the plain files shown with 0.
TEST_F(HostSearch, AttributesAndExclusion)
{
    Touch("file.prg", 300);
    Touch("locked.prg", 10, 0444);
    Touch("writeonly.prg", 10, 0200);
    Touch(".hidden");
    MakeDir("sub");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink("missing", dir.path() / "dangling");
    std::filesystem::create_symlink("file.prg", dir.path() / "link.prg");

    const std::vector<std::pair<std::string, uint32_t>> attributes{
        {"file.prg", faArchive},
        {"locked.prg", faArchive | faReadOnly}, // from the mode: root could still write it
        {"writeonly.prg", faArchive},
        {".hidden", faArchive | faHidden},
        {"sub", faDirectory},
        {"pipe", faSysFile},
        {"dangling", faSysFile},
        {"link.prg", faArchive},
    };
    for (const auto& [name, attr] : attributes)
        EXPECT_EQ(Only(name).Attr, attr) << name;
    EXPECT_EQ(Only(".").Attr, faDirectory);

    const Names files{"file.prg", "link.prg", "locked.prg", "writeonly.prg"};
    EXPECT_EQ(Found("*", 0), files);
    EXPECT_EQ(Found("*", faHidden), (Names{".hidden", "file.prg", "link.prg", "locked.prg", "writeonly.prg"}));
    EXPECT_EQ(Found("*", faSysFile),
              (Names{"dangling", "file.prg", "link.prg", "locked.prg", "pipe", "writeonly.prg"}));
    EXPECT_EQ(Found("*", faDirectory),
              (Names{".", "..", "file.prg", "link.prg", "locked.prg", "sub", "writeonly.prg"}));
    EXPECT_EQ(Found("sub", 0), Names{});
    EXPECT_EQ(Found(".hid*", 0), Names{});
}

// Size keeps the low 32 bits: (5 << 30) + 7 minus 2^32 (4 << 30) leaves (1 << 30) + 7. FullSize
// keeps all of it, and a folder reports 0.
TEST_F(HostSearch, SizesKeepTheLow32BitsBesideTheFullSize)
{
    Touch("small", 300);
    MakeDir("folder");
    std::filesystem::resize_file(dir.Write("big", {}), (5ull << 30) + 7); // sparse

    EXPECT_EQ(Only("small").Size, 300);
    EXPECT_EQ(Only("small").FullSize, 300u);
    EXPECT_EQ(Only("big").Size, (1 << 30) + 7);
    EXPECT_EQ(Only("big").FullSize, (5ull << 30) + 7);
    EXPECT_EQ(Only("folder").Size, 0);
}

// Results: a missing folder gives ENOENT, a file used as a folder ENOTDIR, and a trailing
// separator or empty pattern ENOENT.
TEST_F(HostSearch, TheDirectoryPartIsResolvedWithoutRegardToCase)
{
    MakeDir("Games");
    MakeDir("Games/Arcade");
    Touch("Games/Pacman.prg");
    Touch("Games/Arcade/Invaders.prg");
    Touch("top.prg");

    EXPECT_EQ(Found("games/pac*", 0), (Names{"Pacman.prg"}));
    EXPECT_EQ(Found("GAMES\\ARCADE\\*.prg", 0), (Names{"Invaders.prg"}));
    EXPECT_EQ(Found("games/arcade/../../*.prg", 0), (Names{"top.prg"}));
    EXPECT_EQ(Found("./games/*", faDirectory), (Names{".", "..", "Arcade", "Pacman.prg"}));

    SearchRec rec;
    EXPECT_EQ(search.First(rec, "nosuch/*", 0), ENOENT);
    EXPECT_EQ(search.First(rec, "top.prg/*", 0), ENOTDIR);
    EXPECT_EQ(search.First(rec, "games/", 0), ENOENT); // no name to look for
    EXPECT_EQ(search.First(rec, "", 0), ENOENT);
    EXPECT_FALSE(rec.open);
}

// Only G is mapped, so "m:" fails with ENODEV rather than ENOENT.
TEST_F(HostSearch, DriveLettersGoThroughTheMapping)
{
    MakeDir("Disk");
    MakeDir("Disk/Games");
    Touch("Disk/Games/Pacman.prg");
    Touch("Disk/root.prg");
    DriveMap drives;
    drives.Override("g=" + (dir.path() / "Disk").string());
    const HostFileSystem mapped(dir.path().string(), drives);
    NamedSearch mappedSearch(mapped);

    const auto found = [&](const std::string& pattern) {
        Names names;
        SearchRec rec;
        for (int result = mappedSearch.First(rec, pattern, faDirectory); result == 0; result = mappedSearch.Next(rec))
            names.push_back(rec.Name);
        return names;
    };
    EXPECT_EQ(found("G:games/*.prg"), (Names{"Pacman.prg"}));
    EXPECT_EQ(found("g:*"), (Names{".", "..", "Games", "root.prg"}));
    // ".." does not climb out of a drive's root.
    EXPECT_EQ(found("g:\\..\\..\\*.prg"), (Names{"root.prg"}));
    SearchRec rec;
    EXPECT_EQ(mappedSearch.First(rec, "m:*", 0), ENODEV);
}

// A zero byte inside a pattern matches nothing. After End the record is closed and Next fails.
TEST_F(HostSearch, ZeroBytesMatchNothingAndSearchesEndCleanly)
{
    Touch("a");
    SearchRec rec;
    EXPECT_EQ(search.First(rec, std::string("a\0", 2), 0), ENOENT);
    EXPECT_EQ(search.First(rec, std::string("*\0*", 3), 0), ENOENT);

    ASSERT_EQ(search.First(rec, "a", 0), 0);
    EXPECT_TRUE(rec.open);
    EXPECT_EQ(search.Next(rec), ENOENT);
    search.End(rec);
    EXPECT_FALSE(rec.open);
    EXPECT_NE(search.Next(rec), 0);
}

// Sorted order is one, three, two. Once "three" is removed after First, Next skips it and returns
// "two", then ENOENT.
TEST_F(HostSearch, EntriesThatVanishAfterTheFirstMatchAreSkipped)
{
    Touch("one");
    Touch("two");
    Touch("three");
    SearchRec rec;
    ASSERT_EQ(search.First(rec, "*", 0), 0);
    EXPECT_EQ(rec.Name, "one");
    std::filesystem::remove(dir.path() / "three");
    ASSERT_EQ(search.Next(rec), 0);
    EXPECT_EQ(rec.Name, "two");
    EXPECT_EQ(search.Next(rec), ENOENT);
}
