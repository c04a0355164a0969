// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows back ends of the host layer and the transfer file: the
// system's own case-insensitivity, 8.3 aliases, read-only attribute,
// no-replace move, names in the code page and paths past MAX_PATH, with
// what every platform keeps. Under Wine the aliases are Wine's hashed
// form, so their shape is checked, not their text.
#include "server/NamedChanges.h"
#include "server/TransferFile.h"
#include "server/hostfs/HostFileSystem.h"
#include "server/hostfs/ShortName.h"
#include "support/NamedFiles.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"
#include "support/UnfinishedSaves.h"

#include <gtest/gtest.h>
#include <set>
#include <windows.h>

using namespace torvane;
using namespace torvane::test;

namespace {

class WindowsHostFiles : public ::testing::Test {
protected:
    WindowsHostFiles()
    {
        std::filesystem::create_directories(dir.path() / "Games" / "Pac");
        dir.Write("Games/Pac/Man.prg", Pattern(10));
        dir.Write("A Long Name.prg", Pattern(600, 2));
        dir.Write("Locked.prg", Pattern(300, 3));
        SetFileAttributesA(Under("Locked.prg").c_str(), FILE_ATTRIBUTE_READONLY);
    }

    std::string Under(const std::string& name) const { return (dir.path() / name).make_preferred().string(); }
    // The entry a search for `pattern` finds first, every kind allowed.
    SearchRec Find(const std::string& pattern)
    {
        SearchRec rec;
        EXPECT_EQ(search.First(rec, pattern, faHidden | faSysFile | faDirectory), 0) << pattern;
        search.End(rec);
        return rec;
    }

    // The names and aliases a search of the served folder lists.
    std::set<std::pair<std::string, std::string>> Listed()
    {
        std::set<std::pair<std::string, std::string>> names;
        SearchRec rec;
        for (int got = search.First(rec, "*", faHidden | faSysFile | faDirectory); got == 0; got = search.Next(rec))
            names.emplace(rec.Name, rec.ShortName);
        search.End(rec);
        return names;
    }

    TempDir dir;
    HostFileSystem files{dir.path().string(), DriveMap{}};
    NamedSearch search{files};
};

// The names and aliases the ANSI calls list in `folder`.
std::set<std::pair<std::string, std::string>> AnsiListed(const std::string& folder)
{
    std::set<std::pair<std::string, std::string>> names;
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.emplace(data.cFileName, data.cAlternateFileName);
    while (FindNextFileA(search, &data));
    FindClose(search);
    return names;
}

// The name under which the ANSI calls find `path`.
std::string AnsiFound(const std::string& path)
{
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(path.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    FindClose(search);
    return data.cFileName;
}

} // namespace

TEST_F(WindowsHostFiles, NamesResolveWithoutRegardToCaseToTheStoredSpelling)
{
    EXPECT_EQ(ExistingPath(files, "games/PAC/man.PRG"), Under("Games/Pac/Man.prg"));
    EXPECT_EQ(PathForCreate(files, "GAMES\\new.prg"), Under("Games/new.prg"));
    EXPECT_EQ(PathForCreate(files, "games/pac/MAN.prg"), Under("Games/Pac/Man.prg"));
    EXPECT_EQ(ExistingPath(files, "games/../../../locked.prg"), Under("Locked.prg"));
    EXPECT_EQ(ExistingPath(files, "games/nothing.prg"), std::nullopt);
}

// With the "\\?\" prefix a device name would be a file of that name, and a
// colon a stream of another file: neither is made. Nor is a name longer
// than the 255 characters a file system keeps.
TEST_F(WindowsHostFiles, NamesWindowsRefusesAreNeitherFoundNorMade)
{
    const std::string tooLong(256, 'n');
    for (const std::string& name :
         std::vector<std::string>{"con", "NUL.prg", "com1", "lpt2.txt", "a:b", "games/x:y", "a<b", "a|b", "a\"b",
                                  "end.", "end ", "wild*", "wild?", tooLong, "games/" + tooLong}) {
        EXPECT_EQ(PathForCreate(files, name), std::nullopt) << name;
        EXPECT_NE(MakeFolderNamed(files, name), 0) << name;
    }
    EXPECT_TRUE(UnfinishedSaves(dir.path()).empty());
    EXPECT_EQ(dir.Names().size(), 3u);
}

// A name may have all of those 255 characters, in a path past MAX_PATH.
// The steps go on past a failure, so that the test removes what it made:
// the temporary folder's own clean-up cannot reach past MAX_PATH.
TEST_F(WindowsHostFiles, ANameOf255CharactersIsMadeUsedAndRemovedPastMaxPath)
{
    const std::string longest(255, 'n');
    EXPECT_EQ(MakeFolderNamed(files, longest), 0);
    EXPECT_EQ(files.ChangeDirectory(longest), 0);
    const auto inside = PathForCreate(files, longest);
    EXPECT_EQ(inside, Under(longest) + '\\' + longest);
    TransferFile file;
    if (file.Create(inside.value_or(""))) {
        file.Write(Pattern(100, 9));
        file.Close();
    }
    const SearchRec found = Find(longest);
    EXPECT_EQ(found.Name, longest);
    EXPECT_EQ(found.FullSize, 100u);
    EXPECT_TRUE(IsShortName(found.ShortName)) << found.ShortName;
    EXPECT_TRUE(DeleteFileNamed(files, longest));
    EXPECT_EQ(files.ChangeDirectory(".."), 0);
    EXPECT_TRUE(RemoveFolderNamed(files, longest));
}

// Names are the bytes of the system's code page, as the ANSI calls take
// and give them: what either makes, the other finds under the same bytes,
// and a character the code page lacks is listed as they list it.
TEST_F(WindowsHostFiles, NamesMeanWhatTheyMeantToTheAnsiCalls)
{
    const std::string folder = dir.path().string();
    for (const wchar_t* name : {L"\u0141\u00f3d\u017a.prg", L"\u4e2d\u6587.prg"})
        CloseHandle(CreateFileW((dir.path().wstring() + L'\\' + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                                nullptr));
    CloseHandle(CreateFileA((folder + "\\Caf\xe9.prg").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_EQ(MakeFolderNamed(files, "D\xe9mos"), 0);
    TransferFile file;
    ASSERT_TRUE(file.Create(folder + "\\Na\xefve.prg"));
    file.Close();

    EXPECT_EQ(ExistingPath(files, "Caf\xe9.prg"), folder + '\\' + AnsiFound(folder + "\\Caf\xe9.prg"));
    EXPECT_EQ(GetFileAttributesA((folder + "\\D\xe9mos").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_NE(GetFileAttributesA((folder + "\\Na\xefve.prg").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Listed(), AnsiListed(folder));
}

TEST_F(WindowsHostFiles, SearchGivesTheDotsFirstThenTheSystemsEntriesWithTheirAttributes)
{
    SearchRec rec;
    ASSERT_EQ(search.First(rec, "*.*", faHidden | faSysFile | faDirectory), 0);
    std::vector<std::string> names{rec.Name};
    std::map<std::string, SearchEntry> entries{{rec.Name, rec}};
    while (search.Next(rec) == 0) {
        names.push_back(rec.Name);
        entries[rec.Name] = rec;
    }
    search.End(rec);
    // In the served folder, a drive's root, as in every other.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A Long Name.prg", "Games", "Locked.prg"}));
    EXPECT_EQ(entries["Locked.prg"].Attr & (faReadOnly | faDirectory), uint32_t(faReadOnly));
    EXPECT_EQ(entries["Games"].Attr & faDirectory, uint32_t(faDirectory));
    EXPECT_EQ(entries["A Long Name.prg"].Size, 600);
    EXPECT_EQ(entries["A Long Name.prg"].FullSize, 600u);
}

// A long name has an alias of the 8.3 shape; the alias finds the file, by
// search and by name, and the search reports the long name.
TEST_F(WindowsHostFiles, TheAliasOfALongNameFindsIt)
{
    const std::string alias = Find("a long name.prg").ShortName;
    ASSERT_TRUE(IsShortName(alias)) << alias;
    EXPECT_EQ(Find(alias).Name, "A Long Name.prg");
    EXPECT_EQ(Find(alias.substr(0, 3) + "*").Name, "A Long Name.prg");
    EXPECT_EQ(ExistingPath(files, alias), Under("A Long Name.prg"));
    EXPECT_EQ(Find("locked.prg").ShortName, "");
}

TEST_F(WindowsHostFiles, LoadsOpenForReadingSoAReadOnlyFileLoads)
{
    TransferFile file;
    ASSERT_TRUE(file.OpenForLoad(Under("Locked.prg")));
    std::vector<uint8_t> read(400);
    read.resize(file.Read(read));
    EXPECT_TRUE(read == Pattern(300, 3));
    file.Close();
    EXPECT_FALSE(file.OpenForLoad(Under("Games")));
}

// Refused even where Wine, run by root, would let the file be emptied.
TEST_F(WindowsHostFiles, ASaveNeverGoesOverAReadOnlyFileOrAFolder)
{
    TransferFile file;
    EXPECT_FALSE(file.Create(Under("Locked.prg")));
    EXPECT_FALSE(file.Create(Under("Games")));
    EXPECT_TRUE(dir.Read("Locked.prg") == Pattern(300, 3));
    EXPECT_FALSE(DeleteFileNamed(files, "locked.prg"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Locked.prg"));
}

TEST_F(WindowsHostFiles, ASaveOverAFileReplacesItOnlyWhenComplete)
{
    const std::string target = Under("A Long Name.prg");
    {
        TransferFile broken;
        ASSERT_TRUE(broken.Create(target));
        broken.Write(Pattern(100, 9));
        broken.Abandon();
    }
    EXPECT_TRUE(dir.Read("A Long Name.prg") == Pattern(600, 2));
    EXPECT_TRUE(UnfinishedSaves(dir.path()).empty());

    TransferFile file;
    ASSERT_TRUE(file.Create(target));
    file.Write(Pattern(100, 9));
    EXPECT_TRUE(dir.Read("A Long Name.prg") == Pattern(600, 2));
    EXPECT_EQ(UnfinishedSaves(dir.path()).size(), 1u) << "the new content is not beside the old file";
    file.Close();
    EXPECT_TRUE(dir.Read("A Long Name.prg") == Pattern(100, 9));
    EXPECT_TRUE(UnfinishedSaves(dir.path()).empty());
    // Not hidden as the temporary file was: it stays loadable.
    EXPECT_EQ(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(Find("a long name.prg").Name, "A Long Name.prg");
}

TEST_F(WindowsHostFiles, ChangesAreRefusedAsWindowsRefusesThem)
{
    EXPECT_NE(RenameNamed(files, "a long name.prg", "LOCKED.PRG"), 0);
    EXPECT_NE(MakeFolderNamed(files, "GAMES"), 0);
    EXPECT_FALSE(RemoveFolderNamed(files, "games"));
    EXPECT_FALSE(DeleteFileNamed(files, "games"));
    EXPECT_EQ(RenameNamed(files, "a long name.prg", "games/pac/Moved.prg"), 0);
    EXPECT_TRUE(dir.Read("Games/Pac/Moved.prg") == Pattern(600, 2));
    EXPECT_TRUE(DeleteFileNamed(files, "games/pac/man.prg"));
    EXPECT_TRUE(DeleteFileNamed(files, "games/pac/moved.prg"));
    EXPECT_TRUE(RemoveFolderNamed(files, "games/pac"));
    EXPECT_EQ(MakeFolderNamed(files, "games/New"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Games" / "New"));
}

TEST(WindowsDriveMap, FoldersAreMadeAbsoluteInWindowsForm)
{
    DriveMap drives;
    drives.Override("c=Z:/srv/c64/");
    drives.Override("D=relative\\dir");
    drives.Override("r=Z:\\");
    EXPECT_EQ(*drives.Find('C'), "Z:\\srv\\c64");
    EXPECT_EQ(*drives.Find('d'), (std::filesystem::current_path() / "relative" / "dir").make_preferred().string());
    EXPECT_EQ(*drives.Find('R'), "Z:\\");
}

TEST(WindowsDriveMap, AFolderPastMaxPathIsMadeAbsoluteWhole)
{
    std::filesystem::path deep;
    for (int level = 0; level < 30; ++level)
        deep /= "collection";
    DriveMap drives;
    drives.Override("L=" + deep.string() + "\\");
    EXPECT_EQ(*drives.Find('L'), (std::filesystem::current_path() / deep).make_preferred().string());
}
