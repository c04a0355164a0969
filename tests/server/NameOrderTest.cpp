// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/NameOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace torvane;

namespace {

std::string Capitals(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

std::vector<std::string> InOrder(const std::vector<std::string>& names)
{
    const std::deque<std::string> read(names.begin(), names.end());
    std::vector<std::string> ordered;
    for (const auto& key : SortedNames(read))
        ordered.push_back(read[key.index]);
    return ordered;
}

} // namespace

TEST(NameOrder, CapitalsFirstThenBytesPastTheSixteenthCharacterToo)
{
    // Sorted as they must come out.
    const std::vector<std::string> expected{
        "a",
        "A.prg",
        "a.prg",
        "a0",
        "Ab",
        "cafe",
        "caf\xC3\xA9", // a byte above 0x7F sorts as it is: after "E"
        "file000000.prg",
        "file000001.prg",
        "FILE0000010.prg",
        "same sixteen chars + a", // the first 16 capitals are all alike
        "SAME SIXTEEN CHARS + B",
        "same sixteen chars + b",
        "same sixteen chars + b!",
        "sixteen chars ok", // exactly 16, before its longer kin
        "sixteen chars ok.",
        "z",
        "[bracket",    // 0x5B, after the capitals
        "_underscore", // 0x5F: after "Z" once case is set aside
        "\x7F"
        "del",
        "\xC3\xA9t\xC3\xA9",
    };
    std::vector<std::string> shuffled = expected;
    std::mt19937 random(7);
    for (int round = 0; round < 10; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        EXPECT_EQ(InOrder(shuffled), expected);
    }
}

// Many names from a small alphabet, so that long runs share their start
// and every byte position of the sort is used.
TEST(NameOrder, AgreesWithAComparisonSortOnManyNames)
{
    std::mt19937 random(11);
    const std::string alphabet = "aAbB0 ._~\xC3";
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) {
        std::string name = (i % 2 == 0) ? "numbered file " : "";
        for (size_t n = 1 + random() % 24; n > 0; --n)
            name += alphabet[random() % alphabet.size()];
        names.push_back(name);
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        const std::string x = Capitals(a), y = Capitals(b);
        return x != y ? x < y : a < b;
    });
    EXPECT_EQ(InOrder(names), expected);
}
