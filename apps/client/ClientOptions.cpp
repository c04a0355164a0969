// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientOptions.h"

#include "ClientDevice.h"
#include "ClientTransfers.h"
#include "CommandLine.h"
#include "PlatformTexts.h"

namespace torvane {

namespace {

constexpr std::string_view Program = "torvane-client";
constexpr std::string_view VerbNames = "ping, load, save, dir and cmd";

// CLI11 says only that a subcommand is required: name the word that is no
// verb, if any, and list the verbs.
std::string VerbMissing(const CLI::App& app, const CLI::ParseError& error)
{
    if (error.get_name() != "RequiredError" || !app.get_subcommands().empty())
        return {};
    // These are the words CLI11 did not take. A first word that is not an option is named, so
    // "torvane-client frob" gives "unknown verb frob; the verbs are ...".
    const auto words = app.remaining();
    if (!words.empty() && !words.front().starts_with('-'))
        return "unknown verb " + words.front() + "; the verbs are " + std::string(VerbNames);
    return "a verb is required; the verbs are " + std::string(VerbNames);
}

} // namespace

std::optional<int> ParseClientOptions(int argc, char** argv, ClientOptions& options)
{
    CLI::App app{"torvane-client: plays the C64's side of the cable against a running Torvane server."};
    AddVersionAndExitStatus(app, Program,
                            "  0  the verb succeeded\n"
                            "  1  it failed: no answer, no such file, a disk command not answered ok, a device\n"
                            "     that cannot be opened\n"
                            "  2  a wrong command line");
    // ClientDeviceFault runs as the CLI11 check: its empty string accepts the value, and its text
    // becomes the usage error.
    auto* device = app.add_option("--device", options.device,
                                  std::string(ClientDeviceHelp) +
                                      "; or connect:HOST:PORT[,ip232] for a server listening on the network "
                                      "(torvane --device COM1=listen:PORT); tcp:HOST:PORT is the same. Required")
                       ->type_name("DEVICE")
                       ->check(ClientDeviceFault);
    // The global options after the verb too.
    app.fallthrough();
    // Exactly one verb is required, so exactly one of the subcommands below is parsed after a
    // successful parse.
    app.require_subcommand(1);
    // The help shows VERB where CLI11 would say SUBCOMMAND.
    app.get_formatter()->label("SUBCOMMAND", "VERB");

    auto* ping = app.add_subcommand("ping", "Open a transaction and end it: send 0x10, expect 0xEF");
    auto* load = app.add_subcommand("load", "Load a file from the server");
    load->add_option("NAME", options.serverName, "Name on the server, * and ? allowed; sent in the C64's capitals")
        ->required();
    load->add_option("OUT", options.localFile, "File to store it in (default: NAME without its directory)");
    auto* save = app.add_subcommand("save", "Save a file to the server");
    save->add_option("FILE", options.localFile, "File to send")->required()->check(CLI::ExistingFile);
    save->add_option("NAME", options.serverName,
                     "Name on the server (default: FILE's own name); sent in the C64's capitals");
    auto* dir = app.add_subcommand("dir", "List the server's directory as a C64 shows it after LOAD\"$\",8 and LIST");
    dir->add_option("--raw", options.rawPath, "Also store the listing as a .prg file, load address first")
        ->type_name("FILE");
    auto* cmd = app.add_subcommand("cmd", "Send a disk command and print the answer (ok, error, delete error, ...)");
    cmd->add_option("TEXT", options.commandText,
                    "The command as the C64 types it, e.g. s:old.prg; sent in the C64's capitals")
        ->required();

    // Grouping puts the five verbs under one "Verbs" heading in --help.
    for (auto* verb : {ping, load, save, dir, cmd})
        verb->group("Verbs");

    // The lambda holds a reference to `app` and is used only during the ParseCommandLine call
    // below.
    const auto verbMissing = [&app](const CLI::ParseError& error) { return VerbMissing(app, error); };
    if (const auto exitStatus = ParseCommandLine(app, argc, argv, Program, verbMissing))
        return *exitStatus;
    // Not required of CLI11, which would report it before the verb: a
    // command line that lacks both is told of the verb first.
    if (device->count() == 0)
        return UsageError(Program, "--device is required");

    // This maps the one parsed subcommand to its ClientVerb; the loop keeps the verb whose
    // subcommand reports parsed().
    const std::pair<CLI::App*, ClientVerb> verbs[] = {{ping, ClientVerb::Ping},
                                                      {load, ClientVerb::Load},
                                                      {save, ClientVerb::Save},
                                                      {dir, ClientVerb::Dir},
                                                      {cmd, ClientVerb::Cmd}};
    for (const auto& [subcommand, verb] : verbs)
        if (subcommand->parsed())
            options.verb = verb;
    // A load without OUT stores the file under the name LoadedFileName derives from NAME; when
    // that gives nothing, the user must supply OUT.
    if (options.verb == ClientVerb::Load && options.localFile.empty()) {
        options.localFile = LoadedFileName(options.serverName);
        if (options.localFile.empty())
            return UsageError(Program, "load " + options.serverName + ": give OUT, the file to store it in");
    }
    return std::nullopt;
}

} // namespace torvane
