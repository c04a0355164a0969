// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/AliasNumbers.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using namespace torvane;

TEST(NumberRuns, TakenNumbersJoinIntoRunsThatAreSteppedOver)
{
    struct Case {
        std::vector<uint64_t> taken;
        uint64_t from;
        uint64_t firstFree;
    };
    const std::vector<Case> cases{
        {{}, 1, 1},
        {{1, 2, 3}, 1, 4},
        {{1, 2, 3}, 4, 4},
        {{1, 2, 3}, 2, 4},
        {{5, 7, 6}, 5, 8}, // the gap filled last joins both sides
        {{7, 5, 6}, 4, 4},
        {{9, 8, 7, 10}, 7, 11}, // runs grown downwards
        {{3, 5}, 3, 4},
        {{3, 5}, 5, 6},
        {{3, 3, 3}, 3, 4}, // taken again: no change
        {{10, 12, 14, 11, 13}, 10, 15},
    };
    for (const auto& c : cases) {
        NumberRuns runs;
        for (const uint64_t n : c.taken)
            runs.Take(n);
        EXPECT_EQ(runs.FirstFreeFrom(c.from), c.firstFree) << ::testing::PrintToString(c.taken) << " from " << c.from;
    }
}

namespace {

// The alias as the rule defines it, number by number: the first number
// above the stem's last whose alias text is neither an 8.3 name nor an
// alias given before.
class OneByOne {
public:
    void Reserve(const std::string& name) { taken_.insert(name); }
    std::string Next(const std::string& stem, const std::string& suffix)
    {
        uint64_t& number = last_[stem + suffix];
        std::string alias;
        do {
            const std::string tail = "~" + std::to_string(++number);
            alias = stem.substr(0, tail.size() < 8 ? 8 - tail.size() : 0) + tail + suffix;
        } while (!taken_.insert(alias).second);
        return alias;
    }

private:
    std::set<std::string> taken_;
    std::map<std::string, uint64_t> last_;
};

} // namespace

// Stems that share their first characters, taking turns at random, with
// 8.3 names in their way, some of which look like aliases but could never
// be one ("~0", "~012").
TEST(AliasNumbers, StemsThatShareTheirStartGetWhatTheRuleGivesNumberByNumber)
{
    const std::vector<std::string> stems{"A", "AB", "ABC", "ABCD", "ABCDE", "ABCDEF", "ABCDEG", "ABCDXY", "ABX", "B"};
    const std::vector<std::string> suffixes{"", ".T", ".TXT"};
    const std::vector<std::string> shortNames{"AB~12",  "ABCD~3.T", "A~100", "ABC~1000", "ABCDEF~2.TXT", "ABCDE~10",
                                              "ABCD~0", "ABC~012",  "AB~1X", "ABCD~~5",  "A~B~7",        "AB~99.T"};
    std::mt19937 random(20);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        AliasNumbers numbers;
        OneByOne rule;
        for (const auto& name : shortNames) {
            numbers.Reserve(name);
            rule.Reserve(name);
        }
        // Runs of one stem, as the names of a sorted directory come.
        for (int run = 0; run < 300; ++run) {
            const auto& stem = stems[random() % stems.size()];
            const auto& suffix = suffixes[random() % suffixes.size()];
            for (unsigned count = 1 + random() % 40; count > 0; --count)
                ASSERT_EQ(numbers.Next(stem, suffix), rule.Next(stem, suffix)) << stem << suffix;
        }
    }
}
