// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/LoadRun.h"
#include "support/CommandWire.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// The alias is the Linux host layer's own ("ALONGN~1.PRG"; Wine's is a
// hashed form).
TEST(Load, FindsTheFileByPatternCaseAliasAndDirectory)
{
    const struct {
        std::string onDisk;
        std::string sent;
        std::string logged;
    } cases[] = {
        {"Data.bin", "DATA*", "Data.bin"},
        {"Games/Pacman.prg", "GAMES/PAC*", "games/Pacman.prg"},
        {"Games/Pacman.prg", "GAMES\\PACMAN.PRG", "games\\Pacman.prg"},
        {"A Long Name.prg", "ALONGN~1.PRG", "A Long Name.prg"},
        {"$0", "$0", "$0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        LoadRun test;
        std::filesystem::create_directory(test.h.dir.path() / "Games");
        const auto content = Pattern(20);
        test.h.dir.Write(c.onDisk, content);
        test.Request(c.sent);
        test.TakeEverything();
        test.h.RunUntilQuiet();

        EXPECT_EQ(test.h.Port().output, WholeLoad(content));
        EXPECT_EQ(test.h.op.log, LoadLog(c.logged));
    }
}

// A file whose read fails (a failing disk, a stale network mount) is
// answered ptError in place of the block, the log says why, and serving
// goes on. This process's own memory, read from its start, fails so.
TEST(Load, ReadThatFailsIsAnsweredWithAnErrorAndServingGoesOn)
{
    LoadRun test;
    std::filesystem::create_symlink("/proc/self/mem", test.h.dir.path() / "failing.prg");
    test.Request("FAILING.PRG");
    test.TakeEverything();
    test.h.RunUntilQuiet();

    EXPECT_EQ(test.h.Port().output, Concat({{0xEF}, OkWire, ErrorWire}));
    EXPECT_EQ(test.h.op.log, SessionLog({"Action", "Sending file:failing.prg",
                                         "Cannot read failing.prg: Input/output error", Waiting}));
    EXPECT_FALSE(test.h.server.TransferOpen());
}
