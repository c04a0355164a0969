// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/ShortName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace torvane;

// A collection's folder of numbered files: ten stems of 10,000 names
// each. Every later stem's names past its ninth take numbers from the
// five-digit run the earlier stems left, as the C64 is shown them.
TEST(ShortNames, AHundredThousandNumberedNamesKeepTheirAliases)
{
    std::vector<std::string> names;
    char name[32];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(name, sizeof name, "file%06d.prg", i);
        names.emplace_back(name);
    }
    ShortNames shortNames;
    for (const auto& each : names)
        shortNames.Reserve(each);
    std::vector<std::string> aliases;
    for (const auto& each : names)
        aliases.push_back(shortNames.Next(each));

    const std::vector<std::pair<int, std::string>> pinned{
        {0, "FILE00~1.PRG"},     {8, "FILE00~9.PRG"},     {9, "FILE0~10.PRG"},     {99, "FILE~100.PRG"},
        {999, "FIL~1000.PRG"},   {9999, "FI~10000.PRG"},  {10000, "FILE01~1.PRG"}, {10008, "FILE01~9.PRG"},
        {10009, "FI~10001.PRG"}, {50000, "FILE05~1.PRG"}, {50009, "FI~49965.PRG"}, {99999, "FI~99919.PRG"},
    };
    for (const auto& [index, alias] : pinned)
        EXPECT_EQ(aliases[size_t(index)], alias) << names[size_t(index)];
    EXPECT_EQ(std::set<std::string>(aliases.begin(), aliases.end()).size(), aliases.size());
}
