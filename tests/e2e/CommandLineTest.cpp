// SPDX-License-Identifier: GPL-3.0-or-later
#include "Version.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

using namespace torvane::test;

namespace {

// One expected run: argv is passed as given, with the program path first, and output and errors
// are compared whole, so an empty string asserts that the stream printed nothing.
struct ProgramRun {
    std::vector<std::string> argv;
    int status;
    std::string output; // standard output, whole
    std::string errors; // standard error, whole
};

// Runs the program to its end and checks its status and both streams; the scoped trace names the
// command line, so a failure in a table of runs says which row it came from.
void ExpectRun(const ProgramRun& run)
{
    // Joins the words with a space after each, e.g. {"torvane", "--version"} gives "torvane
    // --version " for the trace.
    std::string line;
    for (const auto& word : run.argv)
        line += word + ' ';
    SCOPED_TRACE(line);
    ChildProcess program(run.argv);
    EXPECT_EQ(program.Wait(), run.status);
    EXPECT_EQ(program.Output(), run.output);
    EXPECT_EQ(program.Errors(), run.errors);
}

// Builds the standard error text for a refused command line: the reason, then the pointer to
// --help, each ending in a newline. For example, ("torvane", "--port needs a value") gives
// "torvane: --port needs a value\nTry 'torvane --help' for more information.\n". Because the bare
// name is used, the programs must print that name whatever path they were started from.
std::string UsageError(const std::string& program, const std::string& reason)
{
    return program + ": " + reason + "\nTry '" + program + " --help' for more information.\n";
}

// Taken from the build, so the --version rows follow whatever version is built.
const std::string Version(torvane::ProductVersion);

} // namespace

// Both programs answer --version with the build's version, and refuse a
// wrong command line with one line that says why, a pointer to --help and
// status 2.
TEST(CommandLine, VersionAndUsageErrors)
{
    // Client rows give "--device /dev/null" wherever the device is not the point, so the error
    // seen is the one under test; only the bare "ping" row leaves it out, to reach the "--device
    // is required" check. The "--bogus" client row puts the unknown option among valid ones.
    const std::string server = TORVANE_BIN;
    const std::string client = TORVANE_CLIENT_BIN;
    // clang-format off
    const ProgramRun runs[] = {
        {{server, "--version"}, 0, "torvane " + Version + "\n", ""},
        {{client, "--version"}, 0, "torvane-client " + Version + "\n", ""},
        {{server, "--bogus"}, 2, "", UsageError("torvane", "The following argument was not expected: --bogus")},
        {{client, "--device", "/dev/null", "--bogus", "ping"}, 2, "",
         UsageError("torvane-client", "The following argument was not expected: --bogus")},
        {{server, "--headless", "--port"}, 2, "", UsageError("torvane", "--port needs a value")},
        {{client, "--device"}, 2, "", UsageError("torvane-client", "--device needs a value")},
        {{server, "--headless", "--device", "COM1"}, 2, "",
         UsageError("torvane", "--device: expected NAME=PATH, got \"COM1\"")},
        {{server, "--headless", "--drive", "1=/tmp"}, 2, "",
         UsageError("torvane", "--drive: expected X=PATH with a drive letter X, got \"1=/tmp\"")},
        {{client, "--device", "/dev/null"}, 2, "",
         UsageError("torvane-client", "a verb is required; the verbs are ping, load, save, dir and cmd")},
        {{client, "pong", "--device", "/dev/null"}, 2, "",
         UsageError("torvane-client", "unknown verb pong; the verbs are ping, load, save, dir and cmd")},
        {{client, "ping"}, 2, "", UsageError("torvane-client", "--device is required")},
        {{client, "--device", "/dev/null", "ping", "extra"}, 2, "",
         UsageError("torvane-client", "The following argument was not expected: extra")},
        // OUT defaults to NAME without its folders, which a wildcard cannot be.
        {{client, "--device", "/dev/null", "load", "games/pac*"}, 2, "",
         UsageError("torvane-client", "load games/pac*: give OUT, the file to store it in")},
        {{client, "--device", "/dev/null", "cmd"}, 2, "", UsageError("torvane-client", "TEXT is required")},
        {{client, "--device", "/dev/null", "dir", "--raw"}, 2, "", UsageError("torvane-client", "--raw needs a value")},
    };
    // clang-format on
    for (const ProgramRun& run : runs)
        ExpectRun(run);
}

// A command line that is right but whose work fails exits 1; the global
// options may follow the verb.
TEST(CommandLine, RuntimeErrorsExit1)
{
    // The same text is expected for all three runs: the system's reason for the failed open,
    // followed by a hint on where to find the adapters.
    const std::string cannotOpen = "torvane-client: cannot open /nonexistent: No such file or directory; ls "
                                   "/dev/serial/by-id/ lists the serial adapters plugged in\n";
    ExpectRun({{TORVANE_CLIENT_BIN, "--device", "/nonexistent", "ping"}, 1, "", cannotOpen});
    // The global option may come after the verb and still parse the same way.
    ExpectRun({{TORVANE_CLIENT_BIN, "ping", "--device", "/nonexistent"}, 1, "", cannotOpen});
    // With OUT given, the wildcard load gets past the usage check that refuses it without OUT, and
    // fails only on the device.
    ExpectRun({{TORVANE_CLIENT_BIN, "load", "games/pac*", "pac.prg", "--device", "/nonexistent"}, 1, "", cannotOpen});
}

// Each option's value is named for what it takes.
TEST(CommandLine, HelpNamesWhatEachOptionTakes)
{
    // Each string carries a trailing space or newline, so a placeholder matches only as a whole
    // word; "--port NAME " would not match "--port NAMES".
    const struct {
        std::string program;
        std::vector<std::string> names;
    } helps[] = {
        {TORVANE_BIN, {"--port NAME ", "--device NAME=PATH ", "--drive X=PATH ", "--dir DIR "}},
        {TORVANE_CLIENT_BIN, {"--device DEVICE ", "[OPTIONS] VERB\n", "Verbs:\n  ping "}},
    };
    for (const auto& help : helps) {
        ChildProcess run({help.program, "--help"});
        EXPECT_EQ(run.Wait(), 0);
        for (const auto& name : help.names)
            EXPECT_NE(run.Output().find(name), std::string::npos) << name << "\n" << run.Output();
        // Neither top-level help may mention TEXT, the cmd verb's argument, so verb arguments stay
        // out of the top-level help.
        EXPECT_EQ(run.Output().find("TEXT"), std::string::npos) << run.Output();
    }
    // The dir verb has its own help, and that is where --raw and its FILE value are listed.
    ChildProcess dir({TORVANE_CLIENT_BIN, "dir", "--help"});
    EXPECT_EQ(dir.Wait(), 0);
    EXPECT_NE(dir.Output().find("--raw FILE "), std::string::npos) << dir.Output();
}

TEST(CommandLine, HelpListsTheExitStatuses)
{
    for (const std::string program : {TORVANE_BIN, TORVANE_CLIENT_BIN}) {
        ChildProcess help({program, "--help"});
        EXPECT_EQ(help.Wait(), 0);
        const std::string text = help.Output();
        EXPECT_NE(text.find("--version"), std::string::npos) << text;
        // Checks the heading and a first entry indented by two spaces with two spaces after the
        // status. The next check asks only that status 2 be described; status 1 is not checked
        // here.
        EXPECT_NE(text.find("Exit status:\n  0  "), std::string::npos) << text;
        EXPECT_NE(text.find("\n  2  a wrong command line"), std::string::npos) << text;
    }
}
