// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/ListedText.h"
#include "protocol/ListingFormat.h"
#include "support/ByteLiterals.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

const std::vector<uint8_t> Program = Concat({
    Bytes({0x01, 0x04}),
    Bytes({0x01, 0x01, 0x00, 0x00, 0x12}),
    AsBytes("\" KORIV TORVANE   \" V4.0"),
    {0x00},
    Bytes({0x01, 0x01, 0x10, 0x27}),
    AsBytes("\"A\\B^C_D~1\"  PRG< "),
    {0x00},
    Bytes({0x01, 0x01, 0xFF, 0xFF}),
    Bytes({'"', 0xC1, 0x0D, 0x61, 0x92, '"'}),
    {0x00},
    Bytes({0x01, 0x01, 0x01, 0x00}),
    Bytes({'"', 'D', 0xA0, 'X', 0xA0, '"'}),
    {0x00},
    Bytes({0x00, 0x00}),
});

} // namespace

TEST(ListedText, LinesShowAsTheC64ListsThem)
{
    const auto lines = ProgramLines(Program);
    ASSERT_TRUE(lines);
    std::vector<std::string> shown;
    for (const auto& line : *lines)
        shown.push_back(ListedText(line));
    // Reverse video on shows as nothing; pound, the arrows and pi as
    // themselves, a shifted space as a blank; graphics and other control
    // codes as "?".
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "0 \" KORIV TORVANE   \" V4.0",
                         "10000 \"A\u00A3B\u2191C\u2190D\u03C01\"  PRG< ",
                         "65535 \"????\"",
                         "1 \"D X \"",
                     }));
}

TEST(ListedText, ProgramCutShortIsNoListing)
{
    // Cut inside a link, a line number, a text, and before the end link.
    for (const size_t length : {size_t(1), size_t(3), size_t(5), size_t(20), Program.size() - 2, Program.size() - 1}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(ProgramLines(std::span(Program).first(length)));
    }
    EXPECT_TRUE(ProgramLines(Bytes({0x01, 0x04, 0x00, 0x00})));
}
