// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "support/ChildProcess.h"
#include "support/SessionLog.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace torvane;
using namespace torvane::test;

// Serving headless never loads the window's libraries: that keeps the
// server small where it only serves.
TEST(WindowProgram, HeadlessServingMapsNoQtLibrary)
{
    Pty pty;
    TempDir served;
    ChildProcess server(
        {TORVANE_BIN, "--headless", "--device", "COM1=" + pty.slavePath(), "--dir", served.path().string()});
    ASSERT_TRUE(server.WaitForOutput(Waiting)) << server.Output() << server.Errors();

    std::ifstream maps("/proc/" + std::to_string(server.Pid()) + "/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps), {}};
    ASSERT_FALSE(mapped.empty());
    EXPECT_EQ(mapped.find("libQt6"), std::string::npos);
}

// Where the window program is not installed beside torvane, the user
// learns which file is missing and how to serve without the window.
TEST(WindowProgram, AMissingWindowProgramIsNamed)
{
    TempDir install;
    std::filesystem::create_directory(install.path() / "bin");
    const auto program = install.path() / "bin" / "torvane";
    std::filesystem::copy_file(TORVANE_BIN, program);
    ChildProcess torvane({program.string(), "--dir", "/tmp"});

    EXPECT_EQ(torvane.Wait(), 1);
    EXPECT_EQ(torvane.Errors(),
              "torvane: cannot open the window: " + (install.path() / "libexec/torvane/torvane-window").string() +
                  ": No such file or directory; run torvane --headless --dir /tmp to serve "
                  "without it\n");
    EXPECT_EQ(torvane.Output(), "");
}
