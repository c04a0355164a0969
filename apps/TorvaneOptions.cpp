// SPDX-License-Identifier: GPL-3.0-or-later
#include "TorvaneOptions.h"

#include "CommandLine.h"
#include "PlatformTexts.h"
#include "link/PortChoice.h"
#include "link/network/NetworkEndpoint.h"

#include <algorithm>
#include <cctype>

namespace torvane {

namespace {

// Whether this build has the web page (--web).
constexpr bool WebPageBuilt = TORVANE_WEB;

} // namespace

// A case-insensitive match against PortNames: "lpt1" becomes "LPT1", and its position in the list
// is returned.
int PortIndexOf(const std::string& name)
{
    std::string upper = name;
    // The cast through unsigned char keeps toupper's argument in range for bytes above 127.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    const auto it = std::find(PortNames.begin(), PortNames.end(), upper);
    return it == PortNames.end() ? -1 : int(it - PortNames.begin());
}

// argv[0] is replaced by the fixed "torvane --headless", and each later argument is passed through
// ShellWord so the line can be pasted into a shell as it is.
std::string HeadlessCommandLine(int argc, char** argv)
{
    std::string line = "torvane --headless";
    for (int i = 1; i < argc; ++i)
        line += ' ' + ShellWord(argv[i]);
    return line;
}

std::optional<int> ParseTorvaneOptions(int argc, char** argv, TorvaneOptions& options, bool windowBuilt)
{
    CLI::App app{"Torvane: serves this PC's files to a Commodore 64 as its disk drive, over " +
                 std::string(ServerCables) + " or the network.\n" +
                 (windowBuilt ? "Without --headless it opens the server window."
                              : "This build has no window: it serves with --headless only.")};
    AddVersionAndExitStatus(app, "torvane", ServerExitStatusHelp);
    // CLI11 accepts the value when the check returns an empty string; any case passes, but the
    // value is stored as it was typed.
    app.add_option("--port", options.port, std::string(ServerPortHelp))
        ->check([](const std::string& value) {
            return PortIndexOf(value) < 0 ? "unknown port " + value + " (use COM1-COM4, LPT1, LPT2)" : std::string();
        })
        ->type_name("NAME");
    // This option repeats, and each NAME=PATH is only collected here; PrepareServing applies them
    // to the device map and reports a refused one.
    app.add_option("--device", options.devices,
                   std::string(ServerDeviceHelp) +
                       " A serial port can be a network device instead: COM1=listen:PORT (an emulator connects; "
                       "loopback only unless listen:ADDRESS:PORT), COM1=connect:HOST:PORT (a network serial bridge); "
                       "add ,ip232 for the IP232 framing")
        ->type_name("NAME=PATH");
    app.add_option("--drive", options.drives,
                   "Host folder behind a C64 drive letter, X=PATH (for names like \"c:games\")")
        ->type_name("X=PATH");
    // The check's own name would show as "DIR:DIR".
    app.add_option("--dir", options.dir, "Folder to serve (default: the current folder)")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->type_name("DIR");
    // A build without the window offers nothing to press.
    if (windowBuilt)
        app.add_flag("--start", options.start, "Press Start at launch (window mode)");
    app.add_flag("--headless", options.headless,
                 "Serve at once without a window; log lines go to standard output; " + std::string(HeadlessStopHelp));
    app.add_flag("--allow-delete", options.allowDelete, "Headless: turn \"Protect deleting\" off");
    app.add_flag("--verbose", options.verbose,
                 "Headless: also print the status texts the window shows in its caption and a summary of each "
                 "finished load or save");
    // In a build without the page, --web and --web-password-file are never declared, so CLI11
    // rejects them as unknown options.
    if (WebPageBuilt) {
        const auto web = app.add_option("--web", options.web,
                                        "Also serve a web page to watch the server and manage the served files, "
                                        "at [ADDRESS:]PORT: this machine only without an address; any other "
                                        "address needs --web-password-file")
                             ->check([](const std::string& value) {
                                 // The value is parsed here only to validate it, and
                                 // ParseListenAddress's own message becomes the usage error;
                                 // StartWebPage parses the stored text again.
                                 try {
                                     ParseListenAddress(value);
                                     return std::string();
                                 } catch (const std::invalid_argument& error) {
                                     return std::string(error.what());
                                 }
                             })
                             ->type_name("[ADDR:]PORT");
        // needs(web) makes a password file given without --web a usage error.
        app.add_option("--web-password-file", options.webPasswordFile,
                       "The web page's password, the first line of FILE (or TORVANE_WEB_PASSWORD in the "
                       "environment, as the service's settings give it)")
            ->check(CLI::Validator(CLI::ExistingFile).description(""))
            ->needs(web)
            ->type_name("FILE");
    }
    // No rewording is passed, so every usage error keeps CLI11's wording on one line.
    return ParseCommandLine(app, argc, argv, "torvane");
}

} // namespace torvane
