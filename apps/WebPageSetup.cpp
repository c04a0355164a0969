// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPageSetup.h"

#include "CommandLine.h"

#include "link/network/NetworkEndpoint.h"
#include "web/WebPage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace torvane {

namespace {

constexpr const char* PasswordVariable = "TORVANE_WEB_PASSWORD";

// ticks is declared before page, so it is constructed first; the page's initializer takes a
// reference to it, and the order would break if the two were swapped.
class RunningWebPage final : public WebPageHandle {
public:
    RunningWebPage(const WebSettings& web, const ServerSettings& serving, const std::string& port)
        : page(web, serving, port, ticks)
    {
    }
    ServerWatcher& Watch() override { return page.Watch(); }

    MonotonicTickSource ticks;
    WebPage page;
};

// The first line of the file, without its line end. False, having said
// why, when it cannot be read or is empty.
bool ReadPassword(const std::string& file, std::string& password, std::vector<std::string>& notices)
{
    // A missing or unreadable file is reported as a usage error, not a runtime one, and
    // StartWebPage then returns status 2.
    std::ifstream in(file);
    if (!in) {
        UsageError("torvane", "--web-password-file " + file + ": cannot read it");
        return false;
    }
    std::getline(in, password);
    // A CRLF line end gives the same password as LF.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    if (password.empty()) {
        UsageError("torvane", "--web-password-file " + file + ": its first line, the password, is empty");
        return false;
    }
    using std::filesystem::perms;
    std::error_code error;
    // When the status cannot be read no warning is given; the password is still used.
    const perms mode = std::filesystem::status(file, error).permissions();
    if (!error && (mode & (perms::group_read | perms::others_read)) != perms::none)
        notices.push_back("Warning: other users may read the web page's password in " + file + " (chmod 600 it)");
    return true;
}

} // namespace

std::optional<int> StartWebPage(const TorvaneOptions& options, const ServerSettings& settings, const std::string& port,
                                StartedWebPage& started)
{
    // Without --web nothing starts and started.page stays null.
    if (options.web.empty())
        return std::nullopt;
    // This is the same parse that --web's option check already ran, so the command line's value
    // parses here.
    const NetworkEndpoint where = ParseListenAddress(options.web);
    WebSettings web{where.host, where.port, std::nullopt};
    if (!options.webPasswordFile.empty()) {
        std::string password;
        if (!ReadPassword(options.webPasswordFile, password, started.notices))
            return UsageErrorStatus;
        web.password = std::move(password);
    } else if (char* password = std::getenv(PasswordVariable); password != nullptr && *password != '\0') {
        web.password = password;
        // Wiped where it lies too: /proc/PID/environ shows the process's
        // first environment, whatever unsetenv() takes out of environ.
        std::fill(password, password + web.password->size(), '\0');
        ::unsetenv(PasswordVariable);
    }
    // The handle moves into `started` only once Start has succeeded; on any failure it is
    // destroyed when the function returns.
    auto running = std::make_unique<RunningWebPage>(web, settings, port);
    try {
        const std::vector<std::string> lines = running->page.Start();
        // The page's own lines go before any notices already gathered, such as the password file
        // warning.
        started.notices.insert(started.notices.begin(), lines.begin(), lines.end());
    } catch (const WebPageRefused& refused) {
        // A refused setting is a usage error (2); any other exception falls through to the runtime
        // status (1).
        return UsageError("torvane", refused.what());
    } catch (const std::exception& error) {
        std::cerr << "torvane: " << error.what() << std::endl;
        return RuntimeErrorStatus;
    }
    started.page = std::move(running);
    return std::nullopt;
}

} // namespace torvane
