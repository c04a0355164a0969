// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/DirectoryNames.h"
#include "server/hostfs/NameCase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
    std::vector<std::string> files{"Data.bin",      "DATA.BIN",           "data.bin",  "Long Name.prg",
                                   "LONG NAME.PRG", "readme file",        "README",    "~tilde long.prg",
                                   "ABCDE~10.TXT",  "zeta long name.txt", "short.prg", "caf\xC3\xA9 long.prg",
                                   "a.b.c.d"};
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

// Numbered names share their stem, so the later stems' aliases run into
// the numbers that earlier ones took once the number leaves too little
// room for the stem: FILE01's tenth name skips every FILE0~NN and FILE~NNN
// taken before it. The C64 sees these aliases and types them back, so they
// are pinned here, as read with the whole directory and as found alone.
TEST(DirectoryNames, NumberedNamesKeepTheirAliases)
{
    TempDir dir;
    char name[32];
    for (int i = 0; i < 100000; i += 33) {
        std::snprintf(name, sizeof name, "file%06d.prg", i);
        std::ofstream(dir.path() / name);
    }
    // "FILE0", a stem of its own that sorts first, and real 8.3 names
    // that stand in the way of aliases.
    for (size_t blanks = 1; blanks <= 12; ++blanks)
        std::ofstream(dir.path() / ("file0" + std::string(blanks, ' ') + ".prg"));
    for (const char* file : {"FILE~350.PRG", "FIL~1200.PRG", "FILE04~2.PRG", "file000000.seq"})
        std::ofstream(dir.path() / file);

    const std::vector<std::pair<std::string, std::string>> pinned{
        {"file0" + std::string(12, ' ') + ".prg", "FILE0~1.PRG"},
        {"file0   .prg", "FILE0~10.PRG"},
        {"file0 .prg", "FILE0~12.PRG"},
        {"file000000.prg", "FILE00~1.PRG"},
        {"file000000.seq", "FILE00~1.SEQ"},
        {"file000264.prg", "FILE00~9.PRG"},
        {"file000297.prg", "FILE0~13.PRG"},
        {"file003135.prg", "FILE0~99.PRG"},
        {"file003168.prg", "FILE~100.PRG"},
        {"file009999.prg", "FILE~307.PRG"},
        {"file010032.prg", "FILE01~1.PRG"},
        {"file010296.prg", "FILE01~9.PRG"},
        {"file010329.prg", "FILE~308.PRG"},
        {"file011682.prg", "FILE~349.PRG"},
        {"file011715.prg", "FILE~351.PRG"},
        {"file033693.prg", "FILE~999.PRG"},
        {"file033726.prg", "FIL~1000.PRG"},
        {"file040029.prg", "FILE04~1.PRG"},
        {"file040062.prg", "FILE04~3.PRG"},
        {"file040557.prg", "FIL~1199.PRG"},
        {"file040590.prg", "FIL~1201.PRG"},
        {"file099990.prg", "FIL~2956.PRG"},
        {"FILE~350.PRG", ""},
        {"FILE04~2.PRG", ""},
    };

    std::vector<DirectoryName> all;
    ASSERT_EQ(ReadDirectoryNames(dir.path().string(), all), 0);
    ASSERT_EQ(all.size(), 3047u);
    for (const auto& [file, alias] : pinned) {
        SCOPED_TRACE(file);
        const auto entry = std::find_if(all.begin(), all.end(), [&](const DirectoryName& e) { return e.Name == file; });
        ASSERT_NE(entry, all.end());
        EXPECT_EQ(entry->ShortName, alias);
        for (const auto& query : {file, Lower(alias)}) {
            if (query.empty())
                continue;
            std::vector<DirectoryName> found;
            ASSERT_EQ(FindDirectoryNames(dir.path().string(), query, found), 0);
            EXPECT_EQ(Describe(found), (std::vector<std::string>{file + " / " + alias})) << query;
        }
    }
}

TEST(DirectoryNames, AMissingDirectoryGivesItsError)
{
    std::vector<DirectoryName> found;
    EXPECT_EQ(FindDirectoryNames("/nonexistent/torvane-dir", "a.prg", found), ENOENT);
}
