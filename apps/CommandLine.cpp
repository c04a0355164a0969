// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Version.h"

#include <iostream>
#include <string>

namespace torvane {

namespace {

// CLI11's reason on one line; a value missing after an option in plain words.
std::string OneLineReason(const CLI::ParseError& error)
{
    std::string reason = error.what();
    // This is where CLI11's "N required ... missing" phrasing begins, if the message has it.
    const auto missing = reason.find(": 1 required ");
    // Only an ArgumentMismatch that ends in " missing" is reworded: "X: 1 required Y missing"
    // keeps what precedes the marker and becomes "X needs a value".
    if (error.get_name() == "ArgumentMismatch" && missing != std::string::npos && reason.ends_with(" missing"))
        reason = reason.substr(0, missing) + " needs a value";
    // Newlines become spaces so the reason fits the single "program: reason" line that UsageError
    // prints.
    for (char& c : reason) {
        if (c == '\n')
            c = ' ';
    }
    return reason;
}

} // namespace

void AddVersionAndExitStatus(CLI::App& app, std::string_view program, std::string_view exitStatus)
{
    app.set_version_flag("--version", std::string(program) + ' ' + std::string(ProductVersion),
                         "Print the version and exit");
    app.footer("Exit status:\n" + std::string(exitStatus));
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, std::string_view program,
                                    const UsageRewording& reword)
{
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0.
        if (error.get_exit_code() == int(CLI::ExitCodes::Success))
            return app.exit(error);
        // With no rewording function, or an empty rewording, CLI11's own reason is used on one
        // line.
        const std::string reworded = reword ? reword(error) : std::string();
        return UsageError(program, reworded.empty() ? OneLineReason(error) : reworded);
    }
    return std::nullopt;
}

int UsageError(std::string_view program, std::string_view reason)
{
    std::cerr << program << ": " << reason << '\n'
              << "Try '" << program << " --help' for more information." << std::endl;
    return UsageErrorStatus;
}

} // namespace torvane
