// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/ServerWatch.h"
#include "web/WebAccess.h"
#include "web/WebFiles.h"

#include <httplib.h>

#include <atomic>
#include <optional>
#include <string>

namespace torvane {

// What the page's routes share, each group in a file of its own.
struct RouteContext {
    ServerWatch& watch;
    WebFiles& files;
    WebAccess& access;
    // The served drives and the port, as the page shows them (JSON).
    std::string serving;
    // True while the page goes away: long answers end.
    const std::atomic<bool>& stopping;
    // Event streams open now, and how many may be.
    std::atomic<int> streams{0};
    static constexpr int MostStreams = 4;
};

// The page itself: its HTML, style and script.
void AddPageRoutes(httplib::Server& server);
// Sessions and logging in, and the checks every request passes: the Host
// a loopback page is asked as, the Origin of a changing request.
void AddAccessRoutes(httplib::Server& server, RouteContext& context, bool loopback);
// What the server does: its state now and the stream of its events.
void AddWatchRoutes(httplib::Server& server, RouteContext& context);
// The served files.
void AddFileRoutes(httplib::Server& server, RouteContext& context);

// The session a request's cookie names; none, with 401 set, when it names
// none. With `changing`, the request must also carry the session's token,
// else 403.
std::optional<WebAccess::Session> RequireSession(const httplib::Request& request, httplib::Response& response,
                                                 RouteContext& context, bool changing);
// An answer with a reason the page shows: {"error": "..."}.
void Refuse(httplib::Response& response, int status, const std::string& reason);

} // namespace torvane
