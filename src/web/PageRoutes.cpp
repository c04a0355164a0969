// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/PageAssets.h"
#include "web/WebRoutes.h"

namespace torvane {

void AddPageRoutes(httplib::Server& server)
{
    const auto serve = [&server](const char* path, std::string_view content, const char* type) {
        // The assets last as long as the program, so capturing them as views is enough.
        server.Get(path, [content, type](const httplib::Request&, httplib::Response& response) {
            response.set_content(content.data(), content.size(), type);
        });
    };
    serve("/", PageHtml, "text/html; charset=utf-8");
    serve("/page.css", PageStyle, "text/css; charset=utf-8");
    serve("/page.js", PageScript, "text/javascript; charset=utf-8");
    // Browsers ask for it unbidden: there is none.
    server.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
}

} // namespace torvane
