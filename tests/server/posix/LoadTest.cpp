#include "server/LoadRun.h"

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
