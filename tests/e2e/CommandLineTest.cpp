#include "Version.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

using namespace torvane::test;

namespace {

struct ProgramRun {
    std::vector<std::string> argv;
    int status;
    std::string output; // standard output, whole
    std::string errors; // standard error, whole
};

void ExpectRun(const ProgramRun& run)
{
    std::string line;
    for (const auto& word : run.argv)
        line += word + ' ';
    SCOPED_TRACE(line);
    ChildProcess program(run.argv);
    EXPECT_EQ(program.Wait(), run.status);
    EXPECT_EQ(program.Output(), run.output);
    EXPECT_EQ(program.Errors(), run.errors);
}

std::string UsageError(const std::string& program, const std::string& reason)
{
    return program + ": " + reason + "\nTry '" + program + " --help' for more information.\n";
}

const std::string Version(torvane::ProductVersion);

} // namespace

// Both programs answer --version with the build's version, and refuse a
// wrong command line with one line that says why, a pointer to --help and
// status 2.
TEST(CommandLine, VersionAndUsageErrors)
{
    const std::string server = TORVANE_BIN;
    const std::string client = TORVANE_CLIENT_BIN;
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
        {{client, "--device", "/dev/null"}, 2, "", UsageError("torvane-client", "A subcommand is required")},
        {{client, "ping"}, 2, "", UsageError("torvane-client", "--device is required")},
        {{client, "--device", "/dev/null", "cmd"}, 2, "", UsageError("torvane-client", "TEXT is required")},
        {{client, "--device", "/dev/null", "dir", "--raw"}, 2, "", UsageError("torvane-client", "--raw needs a value")},
    };
    for (const ProgramRun& run : runs)
        ExpectRun(run);
}

// A command line that is right but whose work fails exits 1.
TEST(CommandLine, RuntimeErrorsExit1)
{
    ExpectRun({{TORVANE_CLIENT_BIN, "--device", "/nonexistent", "ping"},
               1,
               "",
               "torvane-client: cannot open /nonexistent: No such file or directory; ls /dev/serial/by-id/ lists the "
               "serial adapters plugged in\n"});
}

TEST(CommandLine, HelpListsTheExitStatuses)
{
    for (const std::string program : {TORVANE_BIN, TORVANE_CLIENT_BIN}) {
        ChildProcess help({program, "--help"});
        EXPECT_EQ(help.Wait(), 0);
        const std::string text = help.Output();
        EXPECT_NE(text.find("--version"), std::string::npos) << text;
        EXPECT_NE(text.find("Exit status:\n  0  "), std::string::npos) << text;
        EXPECT_NE(text.find("\n  2  a wrong command line"), std::string::npos) << text;
    }
}
