// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/Json.h"
#include "web/WebRoutes.h"

#include <chrono>

namespace torvane {

namespace {

// How long a stream waits for the next event before it looks at the
// transfers and at whether the page is going away: the bar moves at most
// this often.
constexpr std::chrono::milliseconds StreamTurn{250};
// A comment now and then keeps proxies and browsers from giving up on a
// quiet stream.
constexpr int TurnsPerKeepAlive = 60;

std::string StateJson(const RouteContext& context)
{
    return JsonObject()
        .AddRaw("serving", context.serving)
        .Add("status", context.watch.Status())
        .Add("protectDeleting", context.watch.ProtectDeleting())
        .AddRaw("transfers", context.watch.Transfers().Json())
        .Text();
}

std::string EventText(const std::string& kind, const std::string& data, uint64_t number = 0)
{
    return (number != 0 ? "id: " + std::to_string(number) + "\n" : std::string()) + "event: " + kind +
           "\ndata: " + data + "\n\n";
}

// A stream's own state, kept between the library's calls to its provider.
struct Stream {
    uint64_t lastEvent;
    uint64_t transfersVersion = 0;
    bool protectDeleting;
    int quietTurns = 0;
};

// One turn of a stream: what happened since the last, written out. False
// once the stream is to end.
bool StreamTurnOnce(RouteContext& context, Stream& stream, httplib::DataSink& sink)
{
    if (context.stopping)
        return false;
    const EventFeed::Batch batch = context.watch.Feed().After(stream.lastEvent, StreamTurn);
    if (batch.closed)
        return false;
    std::string out;
    if (batch.missed != 0)
        out += EventText("missed", JsonObject().Add("count", batch.missed).Text());
    for (const EventFeed::Event& event : batch.events) {
        out += EventText(event.kind, event.data, event.number);
        stream.lastEvent = event.number;
    }
    if (const uint64_t version = context.watch.Transfers().Version(); version != stream.transfersVersion) {
        stream.transfersVersion = version;
        out += EventText("transfers", context.watch.Transfers().Json());
    }
    if (const bool protect = context.watch.ProtectDeleting(); protect != stream.protectDeleting) {
        stream.protectDeleting = protect;
        out += EventText("protect", JsonObject().Add("on", protect).Text());
    }
    if (out.empty() && ++stream.quietTurns >= TurnsPerKeepAlive)
        out = ":\n\n";
    if (out.empty())
        return true;
    stream.quietTurns = 0;
    return sink.write(out.data(), out.size());
}

} // namespace

void AddWatchRoutes(httplib::Server& server, RouteContext& context)
{
    server.Get("/api/state", [&context](const httplib::Request& request, httplib::Response& response) {
        if (!RequireSession(request, response, context, false))
            return;
        response.set_content(StateJson(context), "application/json");
    });

    // Server-sent events: the log lines the feed still holds after the
    // last one the browser saw (all of them on a first visit), then each
    // new one as it comes.
    server.Get("/api/events", [&context](const httplib::Request& request, httplib::Response& response) {
        if (!RequireSession(request, response, context, false))
            return;
        if (++context.streams > RouteContext::MostStreams) {
            --context.streams;
            Refuse(response, 503, "too many pages are open");
            return;
        }
        auto stream = std::make_shared<Stream>(Stream{0, 0, context.watch.ProtectDeleting()});
        if (request.has_header("Last-Event-ID"))
            stream->lastEvent = std::strtoull(request.get_header_value("Last-Event-ID").c_str(), nullptr, 10);
        response.set_header("Cache-Control", "no-store");
        response.set_chunked_content_provider(
            "text/event-stream",
            [&context, stream](size_t, httplib::DataSink& sink) { return StreamTurnOnce(context, *stream, sink); },
            [&context](bool) { --context.streams; });
    });
}

} // namespace torvane
