// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebPage.h"

#include "link/SystemError.h"
#include "link/network/NetworkEndpoint.h"
#include "link/network/Sockets.h"
#include "server/hostfs/HostPath.h"
#include "web/ConnectionQueue.h"
#include "web/Json.h"
#include "web/ThreadPriority.h"
#include "web/WebAccess.h"
#include "web/WebFiles.h"
#include "web/WebNames.h"
#include "web/WebRoutes.h"

#include <cerrno>
#include <chrono>

namespace torvane {

namespace {

// As the network link: without an address, this machine only.
constexpr const char* DefaultAddress = "127.0.0.1";
// Threads that answer the page; an event stream keeps one.
constexpr size_t AnswerThreads = 8;
// Connections open at once, waiting or answered.
constexpr int MostConnections = 32;
// Largest upload in one request.
constexpr size_t LargestRequest = size_t(1) << 30;
// How long a connection may stay silent before its request: also how long
// the page's going away may wait for one.
constexpr time_t FirstRequestSeconds = 2;

// The drives as the page offers them: each root as the server's layer
// names it, the letter it answers to, and the host folder behind it.
std::string ServingJson(const ServerSettings& serving, const std::string& port)
{
    JsonArray drives;
    const bool cIsServed = serving.drives.Find(DefaultDriveLetter) == nullptr;
    drives.AddRaw(JsonObject()
                      .Add("label", cIsServed ? std::string(1, DefaultDriveLetter) + ":" : std::string("served"))
                      .Add("root", "/")
                      .Add("path", AbsoluteFolder(serving.servedFolder))
                      .Text());
    for (const auto& [letter, folder] : serving.drives.Folders())
        drives.AddRaw(JsonObject()
                          .Add("label", std::string(1, letter) + ":")
                          .Add("root", std::string(1, letter) + ":/")
                          .Add("path", folder)
                          .Text());
    return JsonObject().AddRaw("drives", drives.Text()).Add("port", port).Text();
}

} // namespace

WebPage::WebPage(const WebSettings& web, const ServerSettings& serving, const std::string& port, TickSource& ticks)
    : settings_(web), files_(std::make_unique<WebFiles>(serving, stopping_)),
      access_(std::make_unique<WebAccess>(web.password, ticks)),
      context_(new RouteContext{watch_, *files_, *access_, ServingJson(serving, port), stopping_}),
      server_(std::make_unique<httplib::Server>())
{
}

WebPage::~WebPage()
{
    stopping_ = true;
    watch_.Feed().Close();
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::vector<std::string> WebPage::Start()
{
    const std::string host = settings_.host.empty() ? DefaultAddress : settings_.host;
    PortFailure failure;
    const auto addresses = ResolveAddresses(host, settings_.port, true, failure);
    if (addresses.empty())
        throw std::runtime_error("web page: " + failure.Text());
    const bool loopback = addresses.front().IsLoopback();
    if (!loopback && !settings_.password)
        throw WebPageRefused("--web " + HostPortText(host, settings_.port) +
                             " lets other machines reach the served files: give it a password with "
                             "--web-password-file FILE (or TORVANE_WEB_PASSWORD in the service's settings)");

    httplib::Server& server = *server_;
    server.new_task_queue = [] { return new ConnectionQueue(AnswerThreads, MostConnections); };
    // SO_REUSEADDR alone, to listen again at once after a restart: the
    // library's default also sets SO_REUSEPORT, which would let a second
    // server share the port unnoticed.
    server.set_socket_options([](socket_t socket) {
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    // One request per connection: the library waits for a next one by
    // waking every few milliseconds, which an open page would pay for all
    // the time it is open.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(FirstRequestSeconds);
    server.set_payload_max_length(LargestRequest);
    server.set_default_headers({
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
        {"Content-Security-Policy", "default-src 'self'; img-src 'self' blob:; frame-ancestors 'none'; "
                                    "base-uri 'none'; form-action 'self'"},
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        std::string reason = "failed";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            reason = caught.what();
        } catch (...) {
        }
        Refuse(response, 500, reason);
    });
    AddAccessRoutes(server, *context_, loopback);
    AddPageRoutes(server);
    AddWatchRoutes(server, *context_);
    AddFileRoutes(server, *context_);

    // The library keeps the system's reason in errno alone.
    errno = 0;
    int port = std::stoi(settings_.port);
    if (port == 0)
        port = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, port))
        port = -1;
    if (port <= 0)
        throw std::runtime_error("web page: " + HostPortText(host, settings_.port) + ": " +
                                 (errno != 0 ? SystemErrorText(errno) : std::string("cannot listen there")));
    // The connections' threads are made from this one, and inherit its
    // priority.
    thread_ = std::thread([&server] {
        LowerThisThreadsPriority();
        server.listen_after_bind();
    });
    // The library's stop() does nothing to a server not running yet.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::vector<std::string> lines{"Web page on http://" + HostPortText(host, std::to_string(port)) + "/"};
    if (!loopback)
        lines.push_back("Warning: whoever reaches this address and has the password can read, add, rename and "
                        "delete the served files from the web page; the page and its password cross the network "
                        "unencrypted");
    return lines;
}

} // namespace torvane
