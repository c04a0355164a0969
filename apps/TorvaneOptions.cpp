#include "TorvaneOptions.h"

#include "link/PortChoice.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

namespace torvane {

int PortIndexOf(const std::string& name)
{
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    const auto it = std::find(PortNames.begin(), PortNames.end(), upper);
    return it == PortNames.end() ? -1 : int(it - PortNames.begin());
}

bool ParseTorvaneOptions(int argc, char** argv, TorvaneOptions& options, int& exitCode)
{
    CLI::App app{"Torvane: serves this PC's files to a Commodore 64 as its disk drive, over a serial or parallel cable.\n"
                 "Without --headless it opens the server window."};
    app.add_option("--port", options.port, "Port to serve on: COM1-COM4 (serial) or LPT1, LPT2 (parallel cable)")
        ->check([](const std::string& value) {
            return PortIndexOf(value) < 0 ? "unknown port " + value + " (use COM1-COM4, LPT1, LPT2)" : std::string();
        })
        ->capture_default_str();
    app.add_option("--device", options.devices,
                   "Device behind a port, NAME=PATH, e.g. COM1=/dev/ttyUSB0 (defaults: COM1-COM4 = /dev/ttyS0-3, "
                   "LPT1, LPT2 = /dev/parport0-1); LPT1=io drives the port directly (root only). A serial port can be "
                   "a network device instead: COM1=listen:PORT (an emulator connects; loopback only unless "
                   "listen:ADDRESS:PORT), COM1=connect:HOST:PORT (a network serial bridge); add ,ip232 for the IP232 "
                   "framing");
    app.add_option("--drive", options.drives, "Host folder behind a C64 drive letter, X=PATH (for names like \"c:games\")");
    app.add_option("--dir", options.dir, "Folder to serve (default: the current folder)")->check(CLI::ExistingDirectory);
    app.add_flag("--start", options.start, "Press Start at launch (window mode)");
    app.add_flag("--headless", options.headless,
                 "Serve at once without a window; log lines go to standard output; SIGINT, SIGTERM or SIGHUP stops");
    app.add_flag("--allow-delete", options.allowDelete, "Headless: turn \"Protect deleting\" off");
    app.add_flag("--verbose", options.verbose, "Headless: also print the status texts the window shows in its caption");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        exitCode = app.exit(error);
        return false;
    }
    return true;
}

} // namespace torvane
