// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

using namespace torvane::test;

// Without a display the window program does not abort: it says how to
// serve headless, on one line, and exits 2. The variables that name a
// display are taken from the child's environment, offscreen included.
TEST(NoDisplay, SaysHowToServeHeadlessAndExits2)
{
    const struct {
        std::vector<std::string> environment; // env(1) arguments
        std::string reason;                   // the start of the reason in brackets
    } cases[] = {
        {{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"},
         "neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {{"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=:9876"}, "could not connect to display :9876)"},
        {{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=no-such-platform"},
         "Could not find the Qt platform plugin \"no-such-platform\""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.reason);
        std::vector<std::string> argv{"/usr/bin/env"};
        argv.insert(argv.end(), row.environment.begin(), row.environment.end());
        argv.insert(argv.end(), {TORVANE_BIN, "--port", "COM2", "--dir", "/tmp"});
        ChildProcess program(argv);

        EXPECT_EQ(program.Wait(), 2);
        const std::string errors = program.Errors();
        const std::string start =
            "torvane: no display: run torvane --headless --port COM2 --dir /tmp to serve without the window (";
        EXPECT_EQ(errors.substr(0, start.size()), start) << errors;
        EXPECT_EQ(errors.substr(start.size(), row.reason.size()), row.reason) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
        EXPECT_EQ(program.Output(), "");
    }
}
