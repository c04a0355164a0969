#include "server/hostfs/DirectoryNames.h"
#include "server/hostfs/NameCase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace torvane;
using namespace torvane::test;

namespace {

std::vector<std::string> Describe(const std::vector<DirectoryName>& names)
{
    std::vector<std::string> described;
    for (const auto& entry : names)
        described.push_back(entry.Name + " / " + entry.ShortName);
    return described;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

} // namespace

// A plain name is looked up without the aliases of the whole directory:
// the entries it finds, their order and their aliases must be those of the
// whole directory's, also where aliases of different names compete for
// the same text.
TEST(DirectoryNames, FindingAPlainNameAgreesWithTheWholeDirectory)
{
    TempDir dir;
    std::vector<std::string> files{"Data.bin", "DATA.BIN", "data.bin", "Long Name.prg", "LONG NAME.PRG",
                                   "readme file", "README", "~tilde long.prg", "ABCDE~10.TXT", "zeta long name.txt",
                                   "short.prg", "caf\xC3\xA9 long.prg", "a.b.c.d"};
    // "ABCDEF" names and "ABCDE" names (blanks dropped) meet at "ABCDE~10.TXT"
    // once both have used up the numbers below ten.
    for (int i = 0; i < 12; ++i) {
        files.push_back("abcdefgh" + std::to_string(i) + ".txt");
        std::string spaced = "abcde";
        spaced.insert(size_t(1 + i % 4), std::string(size_t(1 + i / 4), ' '));
        files.push_back(spaced + ".txt");
    }
    for (const auto& name : files)
        std::ofstream(dir.path() / name);

    std::vector<DirectoryName> all;
    ASSERT_EQ(ReadDirectoryNames(dir.path().string(), all), 0);
    std::vector<std::string> queries{"nothing.prg", "ABCDE~99.TXT", "NOTHIN~1", "~"};
    for (const auto& entry : all)
        for (const auto& text : {entry.Name, entry.ShortName})
            if (!text.empty()) {
                queries.push_back(text);
                queries.push_back(UpperAscii(text));
                queries.push_back(Lower(text));
            }

    for (const auto& query : queries) {
        SCOPED_TRACE(query);
        std::vector<DirectoryName> expected;
        for (const auto& entry : all)
            if (EqualNoCase(entry.Name, query) || EqualNoCase(entry.ShortName, query))
                expected.push_back(entry);
        std::vector<DirectoryName> found;
        ASSERT_EQ(FindDirectoryNames(dir.path().string(), query, found), 0);
        EXPECT_EQ(Describe(found), Describe(expected));
    }
    // The case that needs the competing families: the short file takes
    // "ABCDE~10.TXT", so neither family's tenth name gets it.
    std::vector<DirectoryName> found;
    ASSERT_EQ(FindDirectoryNames(dir.path().string(), "ABCDE~11.TXT", found), 0);
    EXPECT_EQ(found.size(), 1u);
}

TEST(DirectoryNames, AMissingDirectoryGivesItsError)
{
    std::vector<DirectoryName> found;
    EXPECT_EQ(FindDirectoryNames("/nonexistent/torvane-dir", "a.prg", found), ENOENT);
}
