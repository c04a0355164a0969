// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ByteLiterals.h"
#include "support/FakeTicks.h"
#include "support/TempDir.h"
#include "web/WebPage.h"

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>

namespace torvane::test {

// The page started on a free loopback port over the served folder
// "served", beside files that must stay out of reach ("x", "secret.prg"
// holding OUTSIDE), with a client that has a session when `Open()` made one.
struct WebPageFixture {
    explicit WebPageFixture(std::optional<std::string> password = std::nullopt, std::string host = {})
    {
        std::filesystem::create_directories(served / "games");
        dir.Write("x", AsBytes("OUTSIDE"));
        dir.Write("secret.prg", AsBytes("OUTSIDE"));
        dir.Write("served/inside.prg", AsBytes("inside"));
        settings.servedFolder = served.string();
        web = WebSettings{std::move(host), "0", std::move(password)};
    }

    // Starts the page; the lines it logged.
    std::vector<std::string> Start()
    {
        page = std::make_unique<WebPage>(web, settings, "COM1 = /dev/ttyS0", ticks);
        const auto lines = page->Start();
        std::smatch found;
        if (std::regex_search(lines.front(), found, std::regex(R"(:(\d+)/$)")))
            port = std::stoi(found[1]);
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        return lines;
    }

    // A session as a browser gets it: the cookie and the token.
    bool Open()
    {
        const auto answer = client->Get("/api/session");
        return answer && Adopt(*answer);
    }
    bool LogIn(const std::string& password)
    {
        const auto answer = client->Post("/api/login", "password=" + password, "application/x-www-form-urlencoded");
        return answer && answer->status == 200 && Adopt(*answer);
    }
    bool Adopt(const httplib::Response& answer)
    {
        std::smatch found;
        const std::string cookie = answer.get_header_value("Set-Cookie");
        if (!std::regex_search(cookie, found, std::regex("torvane_session=([0-9a-f]+)")))
            return false;
        this->cookie = "torvane_session=" + found[1].str();
        if (!std::regex_search(answer.body, found, std::regex(R"re("token":"([0-9a-f]+)")re")))
            return false;
        token = found[1];
        return true;
    }

    httplib::Headers Session(bool withToken = true) const
    {
        httplib::Headers headers{{"Cookie", cookie}};
        if (withToken)
            headers.emplace("X-Torvane-Token", token);
        return headers;
    }
    httplib::Result Get(const std::string& path) { return client->Get(path, Session(false)); }
    httplib::Result Post(const std::string& path, const std::string& body, bool withToken = true)
    {
        return client->Post(path, Session(withToken), body, "application/x-www-form-urlencoded");
    }
    // Files as a browser's form sends them.
    httplib::Result Upload(const std::string& query, const httplib::MultipartFormDataItems& files)
    {
        return client->Post("/api/upload?" + query, Session(), files);
    }

    TempDir dir;
    std::filesystem::path served = dir.path() / "served";
    ServerSettings settings;
    WebSettings web;
    FakeTicks ticks;
    std::unique_ptr<WebPage> page;
    int port = 0;
    std::unique_ptr<httplib::Client> client;
    std::string cookie;
    std::string token;
};

} // namespace torvane::test
