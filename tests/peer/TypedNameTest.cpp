// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/TypedName.h"

#include <gtest/gtest.h>

using namespace torvane;

// What the client's dir shows of the C64's signs is typed back as the
// codes a C64's keyboard gives them.
TEST(TypedName, SignsAsShownGoOutAsTheC64TypesThem)
{
    const struct {
        std::string typed;
        std::string sent;
    } cases[] = {
        {"mygrea\u03C01.prg", "MYGREA\xDE"
                              "1.PRG"},
        {"\u00A3\u2191\u2190", "\x5C\x5E\x5F"},
        {"Data*.BIN", "DATA*.BIN"},
        {"\xCF", "\xCF"}, // a lone byte of a sign is left as it is
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedName(c.typed), c.sent) << c.typed;
}
