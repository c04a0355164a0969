// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebPageFixture.h"

#include "support/TreeSnapshot.h"
#include "web/WebNames.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// Folders the page might name to leave the served one: ".." above a root,
// in every spelling, and absolute host paths ("@" is the folder that holds
// the served one). The query carries each percent-encoded, so "%2e%2e"
// arrives as itself, not as "..".
// clang-format off
const std::string EscapingFolders[] = {
    "@",           "@/served/..", "..",           "/..",           "/../..",     "C:..",      "C:/../..",
    "c:\\..\\..",  "games/../..", "/games/../../..", "games\\..\\..", "%2e%2e",    "%2e%2e/%2e%2e", "/etc",
    "/tmp",        "C:/../served/../..",
};
// clang-format on

// What lies outside: its content, or its entries in a listing.
bool ShowsOutside(const std::string& body)
{
    return body.find("OUTSIDE") != std::string::npos || body.find(R"("name":"secret.prg")") != std::string::npos ||
           body.find(R"("name":"served")") != std::string::npos;
}

class EscapingFolder : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(EscapingFolder, NeverReachesAnythingOutsideTheServedFolder)
{
    WebPageFixture web;
    web.Start();
    ASSERT_TRUE(web.Open());
    web.page->Watch().ProtectDeletingSet(false);
    std::string folder = GetParam();
    if (folder.starts_with('@'))
        folder = web.dir.path().string() + folder.substr(1);
    const std::string param = "folder=" + PercentEncoded(folder);
    const Tree outsideBefore = TreeSnapshot(web.dir.path(), "served");

    const auto listed = web.Get("/api/files?" + param);
    ASSERT_TRUE(listed);
    EXPECT_FALSE(ShowsOutside(listed->body)) << listed->body;
    for (const std::string name : {"x", "secret.prg", "inside.prg"}) {
        const auto file = web.Get("/api/file?" + param + "&name=" + name);
        ASSERT_TRUE(file);
        EXPECT_FALSE(ShowsOutside(file->body)) << name << ": " << file->body;
        web.Post("/api/delete", param + "&name=" + name);
        web.Post("/api/rename", param + "&from=" + name + "&to=renamed");
    }
    web.Post("/api/folder", param + "&name=newdir");
    web.Upload(param, {{"file", "new", "new.prg", "application/octet-stream"}});

    EXPECT_EQ(TreeSnapshot(web.dir.path(), "served"), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P(WebPage, EscapingFolder, ::testing::ValuesIn(EscapingFolders));

// As on the cable: a link the user put inside is followed, and ".." after
// it comes back to the folder that holds the link.
TEST(WebPageLinks, ALinkPlacedInsideIsFollowedAndDotDotComesBackInside)
{
    WebPageFixture web;
    std::filesystem::create_directory(web.dir.path() / "elsewhere");
    web.dir.Write("elsewhere/far.prg", AsBytes("far"));
    std::filesystem::create_directory_symlink(web.dir.path() / "elsewhere", web.served / "Linked");
    web.Start();
    ASSERT_TRUE(web.Open());

    EXPECT_EQ(web.Get("/api/file?folder=%2Flinked&name=far.prg")->body, "far");
    const auto back = web.Get("/api/files?folder=%2Flinked%2F..");
    EXPECT_NE(back->body.find(R"("name":"inside.prg")"), std::string::npos) << back->body;
    EXPECT_FALSE(ShowsOutside(web.Get("/api/files?folder=%2Flinked%2F..%2F..")->body));
}
