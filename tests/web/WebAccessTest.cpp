// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/LoginThrottle.h"
#include "web/WebPageFixture.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// A method and a path, the path including any query string.
struct Route {
    const char* method;
    const char* path;
};

// Every route that needs a session; the POSTs change something.
// clang-format off
const Route SessionRoutes[] = {
    {"GET", "/api/state"},        {"GET", "/api/events"},       {"GET", "/api/files?folder=%2F"},
    {"GET", "/api/file?folder=%2F&name=inside.prg"},            {"POST", "/api/upload?folder=%2F"},
    {"POST", "/api/folder"},      {"POST", "/api/rename"},      {"POST", "/api/delete"},
    {"POST", "/api/logout"},
};
// clang-format on

httplib::Result Send(httplib::Client& client, const Route& route, const httplib::Headers& headers)
{
    // Any method but "GET" is posted. Every POST carries one body naming inside.prg and moved.prg,
    // so tests can check afterwards that no refused route touched the served files.
    if (std::string(route.method) == "GET")
        return client.Get(route.path, headers);
    return client.Post(route.path, headers, "folder=%2F&name=inside.prg&from=inside.prg&to=moved.prg",
                       "application/x-www-form-urlencoded");
}

} // namespace

// The page and its two assets are served without a session. Each must carry its content type,
// nosniff, and a policy limiting sources to its own origin.
TEST(WebPageAccess, ThePageItselfNeedsNoSession)
{
    WebPageFixture web;
    web.Start();
    for (const auto& [path, type] :
         {std::pair{"/", "text/html"}, {"/page.css", "text/css"}, {"/page.js", "text/javascript"}}) {
        const auto answer = web.client->Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 200) << path;
        EXPECT_TRUE(answer->get_header_value("Content-Type").starts_with(type)) << path;
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_NE(answer->get_header_value("Content-Security-Policy").find("default-src 'self'"), std::string::npos);
    }
    EXPECT_NE(web.client->Get("/")->body.find("<title>Torvane</title>"), std::string::npos);
}

// On loopback without a password Start prints one line, and the session answer both grants the
// session and carries a token. An HttpOnly cookie is out of reach of the page's script, and
// SameSite=Strict keeps other sites' requests from sending it, so the script works with the token
// from the body.
TEST(WebPageAccess, OnLoopbackWithoutPasswordABrowserGetsAnHttpOnlySession)
{
    WebPageFixture web;
    const auto lines = web.Start();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Web page on http://127.0.0.1:")) << lines[0];

    const auto answer = web.client->Get("/api/session");
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->body.find(R"("passwordRequired":false,"loggedIn":true,"token":")"), std::string::npos);
    const std::string cookie = answer->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
    ASSERT_TRUE(web.Adopt(*answer));
    EXPECT_EQ(web.Get("/api/state")->status, 200);
}

TEST(WebPageAccess, EveryRouteButThePageRefusesARequestWithoutSession)
{
    WebPageFixture web;
    web.Start();
    for (const Route& route : SessionRoutes) {
        // A cookie value the server never issued must get 401 on every route. The file still
        // existing afterwards shows that no POST acted before being refused.
        const auto answer = Send(*web.client, route, {{"Cookie", "torvane_session=0123"}});
        ASSERT_TRUE(answer) << route.path;
        EXPECT_EQ(answer->status, 401) << route.method << " " << route.path;
    }
    EXPECT_TRUE(std::filesystem::exists(web.served / "inside.prg"));
}

TEST(WebPageAccess, ChangingRequestsWithoutTheSessionsTokenAreRefused)
{
    WebPageFixture web;
    web.Start();
    ASSERT_TRUE(web.Open());
    WebPageFixture other;
    other.Start();
    ASSERT_TRUE(other.Open());
    for (const Route& route : SessionRoutes) {
        if (std::string(route.method) != "POST")
            continue;
        // Three bad tokens with a good cookie: none (header left out), another fixture's real
        // token, and this token missing its first character. Each must give 403 rather than 401,
        // since the cookie itself is valid.
        for (const std::string& token : {std::string(), other.token, web.token.substr(1)}) {
            httplib::Headers headers{{"Cookie", web.cookie}};
            if (!token.empty())
                headers.emplace("X-Torvane-Token", token);
            const auto answer = Send(*web.client, route, headers);
            ASSERT_TRUE(answer) << route.path;
            EXPECT_EQ(answer->status, 403) << route.path << " with token '" << token << "'";
        }
    }
    EXPECT_TRUE(std::filesystem::exists(web.served / "inside.prg"));
    // Neither the delete nor the rename ran.
    EXPECT_FALSE(std::filesystem::exists(web.served / "moved.prg"));
}

// A name another site gives 127.0.0.1 must not make the page its own.
TEST(WebPageAccess, OnLoopbackOnlyLoopbacksNamesAreAnswered)
{
    WebPageFixture web;
    web.Start();
    // The Host name is checked, not the connection: names outside loopback get 403 even though the
    // request arrives on 127.0.0.1. Any port given with a loopback name is accepted.
    for (const auto& [host, status] : {std::pair{"evil.example:80", 403},
                                       {"192.168.1.5:8064", 403},
                                       {"localhost:8064", 200},
                                       {"127.0.0.1:8064", 200},
                                       {"[::1]:8064", 200}}) {
        const auto answer = web.client->Get("/api/session", {{"Host", host}});
        ASSERT_TRUE(answer) << host;
        EXPECT_EQ(answer->status, status) << host;
    }
}

TEST(WebPageAccess, AChangeFromAnotherSitesPageIsRefused)
{
    WebPageFixture web;
    web.Start();
    ASSERT_TRUE(web.Open());
    auto headers = web.Session();
    // Only a foreign Origin is added to the session's headers, so that alone must cause the
    // refusal.
    headers.emplace("Origin", "http://evil.example");
    const auto answer =
        web.client->Post("/api/delete", headers, "folder=%2F&name=inside.prg", "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 403);
    EXPECT_TRUE(std::filesystem::exists(web.served / "inside.prg"));
}

TEST(WebPageAccess, WithAPasswordNothingButTheRightOneOpensASession)
{
    WebPageFixture web("sesame");
    web.Start();
    const auto session = web.client->Get("/api/session");
    ASSERT_TRUE(session);
    // With a password, the session answer sets no cookie until login.
    EXPECT_EQ(session->body, R"({"passwordRequired":true,"loggedIn":false})");
    EXPECT_FALSE(session->has_header("Set-Cookie"));

    // Near misses: empty, wrong case, a trailing encoded space and a trailing encoded NUL. Each
    // must fail without a cookie, so the password must match exactly, with no trimming and no cut
    // at a NUL.
    for (const std::string wrong : {"", "Sesame", "sesame%20", "sesame%00"}) {
        const auto answer = web.client->Post("/api/login", "password=" + wrong, "application/x-www-form-urlencoded");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 403) << wrong;
        EXPECT_FALSE(answer->has_header("Set-Cookie"));
    }
    ASSERT_TRUE(web.LogIn("sesame"));
    EXPECT_EQ(web.Get("/api/state")->status, 200);

    // After logout the same cookie gets 401.
    EXPECT_EQ(web.Post("/api/logout", "")->status, 200);
    EXPECT_EQ(web.Get("/api/state")->status, 401);
}

TEST(WebPageAccess, WrongPasswordsAreSlowedDownPerAddress)
{
    WebPageFixture web("sesame");
    web.Start();
    const auto logIn = [&](const std::string& password) {
        return web.client->Post("/api/login", "password=" + password, "application/x-www-form-urlencoded");
    };
    // The first FreeMisses wrong guesses get a plain 403. The next attempt is throttled even with
    // the right password.
    for (int i = 0; i < LoginThrottle::FreeMisses; ++i)
        EXPECT_EQ(logIn("guess")->status, 403);
    // Now even the right password waits.
    const auto throttled = logIn("sesame");
    EXPECT_EQ(throttled->status, 429);
    EXPECT_EQ(throttled->get_header_value("Retry-After"), "30");

    // web.ticks is a fake clock, so no real time passes. After the first wait a guess is let
    // through and misses, doubling the wait to 2 × FirstWaitMs. One FirstWaitMs later the right
    // password still gets 429; after another it opens a session.
    web.ticks.now += LoginThrottle::FirstWaitMs;
    EXPECT_EQ(logIn("guess")->status, 403);
    web.ticks.now += LoginThrottle::FirstWaitMs;
    EXPECT_EQ(logIn("sesame")->status, 429) << "the wait doubles after each miss";
    web.ticks.now += LoginThrottle::FirstWaitMs;
    EXPECT_TRUE(web.LogIn("sesame"));
}

TEST(LoginThrottleTest, WaitsGrowToALimitAndASuccessForgetsThem)
{
    FakeTicks ticks(0, 0);
    LoginThrottle throttle(ticks);
    // FreeMisses − 1 misses leave no wait. Each further miss sets FirstWaitMs, then twice the last
    // wait, up to LongestWaitMs, counted per address so "b" stays at 0.
    for (int i = 0; i < LoginThrottle::FreeMisses - 1; ++i)
        throttle.Missed("a");
    EXPECT_EQ(throttle.WaitFor("a"), 0u);
    uint32_t expected = LoginThrottle::FirstWaitMs;
    for (int i = 0; i < 10; ++i) {
        throttle.Missed("a");
        EXPECT_EQ(throttle.WaitFor("a"), expected);
        EXPECT_EQ(throttle.WaitFor("b"), 0u) << "another address";
        expected = std::min(expected * 2, LoginThrottle::LongestWaitMs);
    }
    // The test expects the cap to be reached after the ten misses. WaitFor gives the time left, so
    // 1000 ms later it is the cap minus 1000, and Succeeded clears the address.
    ticks.now += 1000;
    EXPECT_EQ(throttle.WaitFor("a"), LoginThrottle::LongestWaitMs - 1000);
    throttle.Succeeded("a");
    EXPECT_EQ(throttle.WaitFor("a"), 0u);
}

TEST(WebPageStart, OffLoopbackAPasswordIsRequired)
{
    // Binding to every address without a password is refused before anything listens. With one,
    // Start prints the address and a warning, and no line may echo the password.
    WebPageFixture open(std::nullopt, "0.0.0.0");
    EXPECT_THROW(open.Start(), WebPageRefused);

    WebPageFixture guarded("sesame", "0.0.0.0");
    const auto lines = guarded.Start();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("Web page on http://0.0.0.0:")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Warning: whoever reaches this address")) << lines[1];
    for (const auto& line : lines)
        EXPECT_EQ(line.find("sesame"), std::string::npos);
}

TEST(WebPageStart, AnAddressInUseSaysSo)
{
    WebPageFixture first;
    const auto lines = first.Start();
    WebPageFixture second;
    second.web.port = lines[0].substr(lines[0].rfind(':') + 1, lines[0].size() - lines[0].rfind(':') - 2);
    try {
        second.Start();
        FAIL() << "listened on a port in use";
    } catch (const std::runtime_error& error) {
        // The message names the address and the system's reason.
        EXPECT_EQ(std::string(error.what()), "web page: 127.0.0.1:" + second.web.port + ": Address already in use");
    }
}
