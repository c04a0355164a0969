// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/EventFeed.h"
#include "web/Json.h"
#include "web/TransferBoard.h"
#include "web/WebNames.h"

#include <gtest/gtest.h>

using namespace torvane;

TEST(WebJson, StringsCarryEveryByteAsValidJson)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"tab\tline\n\x01\x7F", R"("tab\u0009line\u000a\u0001\u007f")"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"latin \xE9!", R"("latin \ufffd!")"},
        {"overlong \xC0\xAF, surrogate \xED\xA0\x80, cut \xE2\x82",
         R"("overlong \ufffd\ufffd, surrogate \ufffd\ufffd\ufffd, cut \ufffd\ufffd")"},
    };
    for (const auto& [text, json] : cases)
        EXPECT_EQ(JsonString(text), json) << text;
}

TEST(WebJson, ObjectsAndArraysNest)
{
    // AddRaw inserts text without quoting, which lets an array or object nest; a double is written
    // with three decimals, so 1.25 becomes 1.250.
    const std::string array = JsonArray().AddRaw("1").AddRaw(JsonObject().Add("x", true).Text()).Text();
    EXPECT_EQ(JsonObject().Add("name", "a").Add("size", uint64_t(5)).Add("rate", 1.25).AddRaw("list", array).Text(),
              R"({"name":"a","size":5,"rate":1.250,"list":[1,{"x":true}]})");
    EXPECT_EQ(JsonArray().Text(), "[]");
}

// NewNameRefusal gives an empty string for an accepted name and a reason otherwise. "console" and
// "com10" pass because only the exact device names are refused, with or without an extension, and
// "nul .x" counts as one.
TEST(WebNamesTest, NewNamesFollowWhatWindowsTakes)
{
    // clang-format off
    const std::pair<std::string, bool> cases[] = {
        {"game.prg", true},  {"Disk Image.d64", true}, {"caf\xC3\xA9", true}, {"console", true},  {"com10", true},
        {"con", false},      {"CON.txt", false},       {"aux", false},       {"com1", false},    {"LPT9.prg", false},
        {"nul .x", false},   {"a:b", false},           {"a/b", false},       {"a\\b", false},    {"a*", false},
        {"?", false},        {"<", false},             {">", false},         {"|", false},       {"\"", false},
        {"tab\t", false},    {"end.", false},          {"end ", false},      {".", false},       {"..", false},
        {"", false},         {std::string(255, 'a'), true},               {std::string(256, 'a'), false},
    };
    // clang-format on
    for (const auto& [name, allowed] : cases)
        EXPECT_EQ(NewNameRefusal(name).empty(), allowed) << name << ": " << NewNameRefusal(name);
    // EntryNameRefusal is looser and accepts ":", but it still refuses an embedded NUL.
    EXPECT_TRUE(EntryNameRefusal("a:b").empty()) << "an existing entry may hold what Windows refuses";
    EXPECT_FALSE(EntryNameRefusal(std::string("a\0b", 3)).empty());
}

TEST(WebNamesTest, PercentEncodingKeepsOnlyTheUnreservedAsThemselves)
{
    // Letters, digits and -._~ stay as they are; space, "/", "%" and byte E9 become %20, %2F, %25
    // and %E9 in uppercase hex.
    EXPECT_EQ(PercentEncoded("Az09-._~ /%\xE9"), "Az09-._~%20%2F%25%E9");
    // EntryIn joins with one "/", and none is added after a root that already ends in one, as
    // "D:/".
    EXPECT_EQ(EntryIn("/games", "x.prg"), "/games/x.prg");
    EXPECT_EQ(EntryIn("D:/", "x.prg"), "D:/x.prg");
}

TEST(WebEventFeed, AReaderThatFellBehindLosesTheOldestAndIsToldHowMany)
{
    // With room for 3, publishing 1 to 5 keeps 3, 4 and 5: After(0) reports 2 missed, After(4)
    // returns only event 5, and After(5) returns nothing.
    EventFeed feed(3);
    for (int i = 1; i <= 5; ++i)
        feed.Publish("log", std::to_string(i));
    const auto batch = feed.After(0, std::chrono::milliseconds(0));
    EXPECT_EQ(batch.missed, 2u);
    ASSERT_EQ(batch.events.size(), 3u);
    EXPECT_EQ(batch.events.front().number, 3u);
    EXPECT_EQ(batch.events.back().data, "5");

    const auto upToDate = feed.After(4, std::chrono::milliseconds(0));
    EXPECT_EQ(upToDate.missed, 0u);
    ASSERT_EQ(upToDate.events.size(), 1u);
    EXPECT_EQ(upToDate.events[0].number, 5u);
    EXPECT_TRUE(feed.After(5, std::chrono::milliseconds(0)).events.empty());

    // After Close, After returns at once with closed set, even with an hour to wait.
    feed.Close();
    EXPECT_TRUE(feed.After(5, std::chrono::hours(1)).closed) << "a closed feed keeps nobody waiting";
}

TEST(WebEventFeed, PublishingNeverWaitsForReaders)
{
    // Last counts all 100000 events, but only the newest 500 are kept.
    EventFeed feed(500);
    // Nobody reads: the feed stays at its size however much comes.
    for (int i = 0; i < 100000; ++i)
        feed.Publish("log", "line");
    EXPECT_EQ(feed.Last(), 100000u);
    EXPECT_EQ(feed.After(0, std::chrono::milliseconds(0)).events.size(), 500u);
}

TEST(WebTransferBoard, ATransferEndsDoneOrBrokenOffAndTheLastAreKept)
{
    using Direction = TransferObserver::Direction;
    // Room for 2 finished transfers. a finishes, b goes idle, and c is broken off when d opens; d
    // is current with 0 bytes, c is listed before b, and a falls out of the history.
    TransferBoard board(2);
    const uint64_t start = board.Version();
    board.Opened(Direction::Load, "a.prg");
    board.Progressed(255, 600);
    EXPECT_GT(board.Version(), start);
    EXPECT_NE(board.Json().find(R"("current":{"direction":"load","name":"a.prg","bytes":255,"size":600,)"),
              std::string::npos)
        << board.Json();
    board.Finished(600);
    board.Opened(Direction::Save, "b.prg");
    board.Progressed(100, 0);
    board.Idle(); // the C64 stopped sending
    board.Opened(Direction::Save, "c.prg");
    board.Opened(Direction::Load, "d.prg"); // a new transaction broke c off

    const std::string json = board.Json();
    EXPECT_NE(json.find(R"("current":{"direction":"load","name":"d.prg","bytes":0,"size":0,)"), std::string::npos)
        << json;
    const size_t c = json.find(R"("name":"c.prg")");
    const size_t b = json.find(R"("name":"b.prg","bytes":100,"size":0,)");
    ASSERT_NE(c, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(c, b) << "newest first";
    EXPECT_NE(json.find(R"("outcome":"broken off")", c), std::string::npos);
    EXPECT_EQ(json.find("a.prg"), std::string::npos) << "only the last two are kept";
}
