// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/TickSource.h"
#include "server/ServerStack.h"
#include "web/ServerWatch.h"
#include "web/WebSettings.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace torvane {

class WebAccess;
class WebFiles;
struct RouteContext;

// A setting that keeps the page from starting: off loopback without a
// password. The command line is wrong, not the machine.
class WebPageRefused : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The web page beside the server: watches it (Watch() goes beside the
// front end's operator, see OperatorFanOut) and serves the page, its
// events and the served files on threads of its own, which the server
// loop never waits for.
class WebPage {
public:
    // `port` names the port and its device as the start line does; empty
    // where the user chooses it later (the window).
    WebPage(const WebSettings& web, const ServerSettings& serving, const std::string& port, TickSource& ticks);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Listens, and serves from now on until destroyed. Returns the lines
    // for the log: where the page is, and a warning where it can be reached
    // from other machines. Throws WebPageRefused off loopback without a
    // password, a std::runtime_error saying why when it cannot listen.
    std::vector<std::string> Start();
    ServerWatcher& Watch() { return watch_; }

private:
    WebSettings settings_;
    std::atomic<bool> stopping_{false};
    ServerWatch watch_;
    std::unique_ptr<WebFiles> files_;
    std::unique_ptr<WebAccess> access_;
    std::unique_ptr<RouteContext> context_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};

} // namespace torvane
