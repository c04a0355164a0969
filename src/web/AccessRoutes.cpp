// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/Json.h"
#include "web/WebRoutes.h"

#include <algorithm>
#include <cctype>

namespace torvane {

namespace {

constexpr const char* CookieName = "torvane_session";
constexpr const char* TokenHeader = "X-Torvane-Token";

// The value of the session cookie in the request's Cookie headers.
std::string SessionCookie(const httplib::Request& request)
{
    // The "=" belongs to the prefix, so a cookie whose name only begins with this one does not
    // match.
    const std::string prefix = std::string(CookieName) + "=";
    // Every Cookie header is split at ';' and the first matching pair wins; no match gives an
    // empty string.
    for (size_t i = 0; i < request.get_header_value_count("Cookie"); ++i) {
        const std::string header = request.get_header_value("Cookie", i);
        size_t at = 0;
        while (at < header.size()) {
            // Without a further ';' find gives npos, which min turns into the header's end, so the
            // last pair runs to the end and at = end + 1 stops the loop.
            const size_t end = std::min(header.find(';', at), header.size());
            std::string pair = header.substr(at, end - at);
            // The spaces after each ';' go; a pair of spaces only is emptied, as find_first_not_of
            // then gives npos.
            pair.erase(0, pair.find_first_not_of(' '));
            if (pair.starts_with(prefix))
                return pair.substr(prefix.size());
            at = end + 1;
        }
    }
    return {};
}

// HTTP-only, so that no script reads it; sent to this site alone.
void SetSessionCookie(httplib::Response& response, const std::string& value, bool remove = false)
{
    // With remove, an empty value and Max-Age=0 make the browser drop the cookie.
    response.set_header("Set-Cookie", std::string(CookieName) + "=" + value + "; Path=/; HttpOnly; SameSite=Strict" +
                                          (remove ? "; Max-Age=0" : ""));
}

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The host of a Host header's "host:port", "[v6]:port" or "host".
std::string HostPart(const std::string& hostAndPort)
{
    // For "[::1]:8080" this keeps "[::1]" with its brackets; without a ']', npos + 1 wraps to 0
    // and the host is empty.
    if (hostAndPort.starts_with('['))
        return hostAndPort.substr(0, hostAndPort.find(']') + 1);
    return hostAndPort.substr(0, hostAndPort.find(':'));
}

// A page on loopback answers only to loopback's names: another site whose
// name a resolver turns into 127.0.0.1 gets nothing from it.
bool IsLoopbackHost(const std::string& hostHeader)
{
    const std::string host = Lower(HostPart(hostHeader));
    return host == "localhost" || host == "[::1]" || host.starts_with("127.");
}

// A browser names the page that made a request in Origin; a changing
// request from another site's page is refused before anything else.
bool IsSameOrigin(const httplib::Request& request)
{
    // A request without Origin passes this check.
    if (!request.has_header("Origin"))
        return true;
    const std::string origin = Lower(request.get_header_value("Origin"));
    const size_t scheme = origin.find("://");
    return scheme != std::string::npos && origin.substr(scheme + 3) == Lower(request.get_header_value("Host"));
}

std::string SessionJson(const RouteContext& context, const WebAccess::Session* session)
{
    JsonObject json;
    // The token goes to the page only with a session; the page sends it back in X-Torvane-Token
    // for changing requests.
    json.Add("passwordRequired", context.access.PasswordRequired()).Add("loggedIn", session != nullptr);
    if (session)
        json.Add("token", session->token);
    return json.Text();
}

} // namespace

// The body is a JSON object whose one "error" field holds `reason`.
void Refuse(httplib::Response& response, int status, const std::string& reason)
{
    response.status = status;
    response.set_content(JsonObject().Add("error", reason).Text(), "application/json");
}

std::optional<WebAccess::Session> RequireSession(const httplib::Request& request, httplib::Response& response,
                                                 RouteContext& context, bool changing)
{
    // No session for the cookie gives 401; a changing request must also carry the session's token,
    // compared by SameSecret, or it gets 403.
    const auto session = context.access.Find(SessionCookie(request));
    if (!session) {
        Refuse(response, 401, "log in first");
        return std::nullopt;
    }
    if (changing && !SameSecret(request.get_header_value(TokenHeader), session->token)) {
        Refuse(response, 403, "the request lacks this session's token: reload the page");
        return std::nullopt;
    }
    return session;
}

void AddAccessRoutes(httplib::Server& server, RouteContext& context, bool loopback)
{
    // This runs before every route; Handled ends the request with the refusal, Unhandled lets the
    // routes answer.
    server.set_pre_routing_handler([loopback](const httplib::Request& request, httplib::Response& response) {
        if (loopback && !IsLoopbackHost(request.get_header_value("Host"))) {
            Refuse(response, 403, "this page answers to localhost and 127.0.0.1 only");
            return httplib::Server::HandlerResponse::Handled;
        }
        // GET and HEAD skip the origin check; every other method is checked.
        if (request.method != "GET" && request.method != "HEAD" && !IsSameOrigin(request)) {
            Refuse(response, 403, "a request from another site's page");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server.Get("/api/session", [&context](const httplib::Request& request, httplib::Response& response) {
        auto session = context.access.Find(SessionCookie(request));
        // With no session for the cookie, OpenWithoutPassword is tried, and a session it gives is
        // sent as the new cookie.
        if (!session && (session = context.access.OpenWithoutPassword()))
            SetSessionCookie(response, session->id);
        response.set_content(SessionJson(context, session ? &*session : nullptr), "application/json");
    });

    server.Post("/api/login", [&context](const httplib::Request& request, httplib::Response& response) {
        WebAccess::Session session;
        uint32_t waitMs = 0;
        // Each of the three outcomes answers and returns: Ok with cookie and session JSON, Wrong
        // with 403, Throttled with 429.
        switch (context.access.LogIn(request.get_param_value("password"), request.remote_addr, session, waitMs)) {
        case WebAccess::Login::Ok:
            SetSessionCookie(response, session.id);
            response.set_content(SessionJson(context, &session), "application/json");
            return;
        case WebAccess::Login::Wrong: Refuse(response, 403, "wrong password"); return;
        case WebAccess::Login::Throttled:
            // The wait is rounded up to whole seconds for both Retry-After and the text: 1500 ms
            // gives 2, 1000 ms gives 1.
            response.set_header("Retry-After", std::to_string((waitMs + 999) / 1000));
            Refuse(response, 429,
                   "too many wrong passwords: try again in " + std::to_string((waitMs + 999) / 1000) + " s");
            return;
        }
    });

    server.Post("/api/logout", [&context](const httplib::Request& request, httplib::Response& response) {
        // Logging out counts as changing, so it needs the token as well as the cookie.
        const auto session = RequireSession(request, response, context, true);
        if (!session)
            return;
        context.access.Close(session->id);
        SetSessionCookie(response, "", true);
        response.set_content("{}", "application/json");
    });
}

} // namespace torvane
