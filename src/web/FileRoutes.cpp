// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/Json.h"
#include "web/WebNames.h"
#include "web/WebRoutes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <span>
#include <vector>

namespace torvane {

namespace {

// Files the page may show as pictures, by their ending; anything else is
// only ever downloaded. No SVG: it may hold a script.
const char* PictureType(const std::string& name)
{
    // rfind gives npos when there is no dot, and the min turns that into size(), so the ending is
    // empty and matches nothing; "Photo.JPG" gives ".jpg" and image/jpeg, while "a.tar.gz" gives
    // ".gz" and nullptr.
    std::string ending = name.substr(std::min(name.rfind('.'), name.size()));
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ending == ".png")
        return "image/png";
    if (ending == ".jpg" || ending == ".jpeg")
        return "image/jpeg";
    if (ending == ".gif")
        return "image/gif";
    if (ending == ".webp")
        return "image/webp";
    if (ending == ".bmp")
        return "image/bmp";
    return nullptr;
}

// A success answers with an empty JSON object; any other outcome hands its status and reason to
// Refuse.
void Answer(httplib::Response& response, const WebOutcome& outcome)
{
    if (outcome.Ok())
        response.set_content("{}", "application/json");
    else
        Refuse(response, outcome.status, outcome.reason);
}

// Each entry carries its name twice: as text, and percent-encoded under "key".
std::string EntryJson(const WebFiles::Entry& entry)
{
    return JsonObject()
        .Add("name", entry.name)
        .Add("key", PercentEncoded(entry.name))
        .Add("folder", entry.folder)
        .Add("size", entry.size)
        .Add("modified", entry.modified)
        .Add("readOnly", entry.readOnly)
        .Add("image", entry.image)
        .Text();
}

void List(RouteContext& context, const httplib::Request& request, httplib::Response& response)
{
    const std::string folder = request.get_param_value("folder");
    WebFiles::Listing listing;
    // A refused listing answers with the outcome alone; no partial entries are sent.
    if (const WebOutcome outcome = context.files.List(folder, listing); !outcome.Ok()) {
        Answer(response, outcome);
        return;
    }
    JsonArray listed;
    // Each entry is finished JSON already, so it goes in raw rather than being quoted again.
    for (const auto& entry : listing.entries)
        listed.AddRaw(EntryJson(entry));
    response.set_content(JsonObject()
                             .Add("folder", folder)
                             .Add("key", PercentEncoded(folder))
                             .Add("image", listing.image)
                             .AddRaw("entries", listed.Text())
                             .Text(),
                         "application/json");
}

// The file's bytes, read as the page's connection takes them; a picture
// asked for with show=1 comes as itself, all else as a download.
void Download(RouteContext& context, const httplib::Request& request, httplib::Response& response)
{
    WebFiles::Entry entry;
    WebOutcome outcome;
    // A null source means the file could not be opened; `outcome` then holds the status and reason
    // to answer with.
    std::shared_ptr<FileSource> source =
        context.files.Open(request.get_param_value("folder"), request.get_param_value("name"), entry, outcome);
    if (!source) {
        Answer(response, outcome);
        return;
    }
    // A file is shown inline only when both hold: show=1 was asked for and its ending is on the
    // picture list; otherwise it is always an attachment.
    const char* picture = request.get_param_value("show") == "1" ? PictureType(entry.name) : nullptr;
    // The filename* form with UTF-8 percent-encoding keeps names with spaces, quotes or non-ASCII
    // bytes intact in the header.
    response.set_header("Content-Disposition", std::string(picture ? "inline" : "attachment") + "; filename*=UTF-8''" +
                                                   PercentEncoded(entry.name));
    // What the file holds never runs as part of the page.
    response.headers.erase("Content-Security-Policy");
    // The erase comes first so this policy is the response's only one, not a second header beside
    // one set before.
    response.set_header("Content-Security-Policy", "sandbox; default-src 'none'");
    // The length announced is the size seen at opening; the lambda holds its own shared_ptr, so
    // the source stays open for as long as the library keeps calling the provider.
    response.set_content_provider(size_t(entry.size), picture ? picture : "application/octet-stream",
                                  [source](size_t, size_t length, httplib::DataSink& sink) {
                                      // Each call reads at most this 64 KiB block, whatever length
                                      // the library asks for.
                                      std::array<uint8_t, 65536> block;
                                      size_t got = 0;
                                      try {
                                          // The offset argument is unused: each call reads on from
                                          // where the last one stopped.
                                          got = source->Read(std::span(block).first(std::min(length, block.size())));
                                      } catch (const std::exception&) {
                                          // A read that throws returns false, which ends the
                                          // response midway.
                                          return false;
                                      }
                                      // A file that shrank meanwhile ends early: the browser sees a
                                      // download cut short.
                                      return got != 0 && sink.write(reinterpret_cast<const char*>(block.data()), got);
                                  });
}

// Each file of a multipart upload, into the folder of the query; the
// outcome of each in the answer, and the first refusal's status as its own.
void Upload(RouteContext& context, const httplib::Request& request, httplib::Response& response,
            const httplib::ContentReader& reader)
{
    const std::string folder = request.get_param_value("folder");
    // Only the exact value "1" allows replacing; any other value or none means no.
    const bool replace = request.get_param_value("replace") == "1";
    if (!request.is_multipart_form_data()) {
        Refuse(response, 400, "send the files as multipart/form-data");
        return;
    }
    // One per part met: the file name given, the upload while it is still open (null once finished
    // or never started), and its outcome.
    struct Part {
        std::string name;
        std::unique_ptr<WebFiles::Upload> upload;
        WebOutcome outcome;
    };
    std::vector<Part> parts;
    // The reader reports where a part starts but not where it ends, so the previous part is closed
    // when the next header arrives and again after the body.
    const auto finishLast = [&] {
        if (!parts.empty() && parts.back().upload) {
            parts.back().outcome = parts.back().upload->Finish();
            parts.back().upload.reset();
        }
    };
    // `complete` is false when the body stopped before its end; the results are then never sent.
    const bool complete = reader(
        [&](const httplib::MultipartFormData& header) {
            finishLast();
            Part part{header.filename, nullptr, {}};
            if (header.filename.empty())
                part.outcome = {400, "a part without a file name"};
            else
                part.upload = context.files.StartUpload(folder, header.filename, replace, part.outcome);
            parts.push_back(std::move(part));
            return true;
        },
        [&](const char* data, size_t length) {
            // Data always belongs to the part whose header came last.
            Part& part = parts.back();
            // After a failed write the upload is finished at once to get its reason; the rest of
            // that part's data then falls through unwritten.
            if (part.upload && !part.upload->Write({data, length})) {
                part.outcome = part.upload->Finish();
                part.upload.reset();
            }
            // Returning true even after a failure keeps reading, so the later parts of the same
            // request still upload.
            return true;
        });
    // Cut off: the file under way is dropped with its hidden file.
    if (!complete)
        return;
    // No header follows the last part, so it is finished here.
    finishLast();
    JsonArray results;
    // A body with no parts is itself a 400; otherwise the status stays 200 until the first failed
    // part sets it.
    int status = parts.empty() ? 400 : 200;
    for (const Part& part : parts) {
        JsonObject result;
        result.Add("name", part.name).Add("status", part.outcome.status);
        if (!part.outcome.Ok()) {
            result.Add("error", part.outcome.reason);
            // With parts refused as 409 and then 500, the answer's status is 409 and both errors
            // appear in the list.
            if (status == 200)
                status = part.outcome.status;
        }
        results.AddRaw(result.Text());
    }
    response.status = status;
    response.set_content(JsonObject().AddRaw("files", results.Text()).Text(), "application/json");
}

} // namespace

// Every route below checks the session before doing anything; the boolean passed to RequireSession
// is false for the two reading routes and true for the rest.
void AddFileRoutes(httplib::Server& server, RouteContext& context)
{
    // Each route asks for the session first; a changing one for its token.
    const auto reading = [&context](void (*route)(RouteContext&, const httplib::Request&, httplib::Response&)) {
        return [&context, route](const httplib::Request& request, httplib::Response& response) {
            if (RequireSession(request, response, context, false))
                route(context, request, response);
        };
    };
    // `change` returns a WebOutcome, so each changing route answers with either {} or a refusal.
    const auto changing = [&context](auto change) {
        return [&context, change](const httplib::Request& request, httplib::Response& response) {
            if (RequireSession(request, response, context, true))
                Answer(response, change(request));
        };
    };

    server.Get("/api/files", reading(List));
    server.Get("/api/file", reading(Download));
    // The handler form that takes a ContentReader gets the body piece by piece, so uploaded files
    // are streamed rather than held whole.
    server.Post("/api/upload", [&context](const httplib::Request& request, httplib::Response& response,
                                          const httplib::ContentReader& reader) {
        if (RequireSession(request, response, context, true))
            Upload(context, request, response, reader);
    });
    server.Post("/api/folder", changing([&context](const httplib::Request& request) {
                    return context.files.MakeFolder(request.get_param_value("folder"), request.get_param_value("name"));
                }));
    server.Post("/api/rename", changing([&context](const httplib::Request& request) {
                    return context.files.Rename(request.get_param_value("folder"), request.get_param_value("from"),
                                                request.get_param_value("to"));
                }));
    // The protect-deleting setting is read afresh on each delete request.
    server.Post("/api/delete", changing([&context](const httplib::Request& request) {
                    return context.files.Delete(request.get_param_value("folder"), request.get_param_value("name"),
                                                context.watch.ProtectDeleting());
                }));
}

} // namespace torvane
