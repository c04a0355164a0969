// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/CbmName.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane {
namespace {

TEST(CbmName, PatternsMatchByteForByteAsOnADrive)
{
    struct Case {
        std::string pattern;
        std::string name;
        bool matches;
    };
    const Case cases[] = {
        {"GAME", "GAME", true},
        {"GAME", "game", false},             // no case folding
        {"GAME", "\xC7\xC1\xCD\xC5", false}, // nor the other letter range
        {"GAME", "GAMES", false},
        {"GAMES", "GAME", false},
        {"GA*", "GAME", true},
        {"GAME*", "GAME", true},
        {"*", "ANYTHING", true},
        {"*", "", true},
        {"G*X", "GAME", true}, // "*" ends the pattern
        {"G?ME", "GAME", true},
        {"G?ME", "GME", false},
        {"GAM?", "GAM", false},
        {"????", "GAME", true},
        {"\xA0", "\xA0", true},
        {"SIXTEEN-CHARS-AB", "SIXTEEN-CHARS-AB", true},
        {"SIXTEEN-CHARS-ABC", "SIXTEEN-CHARS-AB", true}, // cut to 16, as a save cuts it
        {"", "", true},
        {"", "A", false},
    };
    // Each row is checked alone: "*" ends the pattern, so "G*X" matches "GAME"; "?" needs exactly
    // one byte, so "GAM?" fails on "GAM"; a pattern over 16 bytes is cut to 16 first; an empty
    // pattern matches only an empty name.
    for (const Case& c : cases)
        EXPECT_EQ(MatchesCbmName(c.pattern, c.name), c.matches) << '"' << c.pattern << "\" / \"" << c.name << '"';
}

TEST(CbmName, StoredNamesArePaddedWith0xA0AndShownUpToTheFirst)
{
    EXPECT_EQ(ShownName(StoredNameOf("HELLO")), "HELLO");
    EXPECT_EQ(StoredNameOf("HELLO")[5], CbmNamePad);
    // A 0xA0 inside the name is stored as given, so the byte after it ('X', at index 5) is kept,
    // but ShownName stops at the first 0xA0 and shows only "DATA".
    EXPECT_EQ(ShownName(StoredNameOf("DATA\xA0X")), "DATA");
    EXPECT_EQ(StoredNameOf("DATA\xA0X")[5], 'X');
    // Seventeen characters are stored as sixteen; the trailing 'X' is lost, as a save cuts it.
    EXPECT_EQ(ShownName(StoredNameOf("SEVENTEEN-CHARS-X")), "SEVENTEEN-CHARS-");
    EXPECT_EQ(ShownName(StoredNameOf("")), "");
}

} // namespace
} // namespace torvane
