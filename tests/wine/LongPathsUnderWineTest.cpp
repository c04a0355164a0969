// SPDX-License-Identifier: GPL-3.0-or-later
// Paths past MAX_PATH inside the served folder: a folder named with 253
// characters, as long as a disk command can name one, and a folder inside
// it whose full path is over 300 characters, where the C64 makes, enters,
// lists, loads, saves, renames and deletes, against the Linux server and
// torvane.exe alike.
#include "wine/WineSessions.h"

using namespace torvane;
using namespace torvane::test;

namespace {

// `pattern` over and over, cut to `length` characters.
std::string Repeated(const std::string& pattern, size_t length)
{
    std::string text;
    while (text.size() < length)
        text += pattern;
    text.resize(length);
    return text;
}

const std::string LongFolder = Repeated("games (1985)(publisher)[cr group] ", 253);
const std::string DeepFolder = Repeated("disk 2 of 3 [t +3] ", 70);

// Down into the deep folder, everything there, and back out, leaving the
// two folders, empty.
const Verbs DeepSession{
    {"cmd", "m:" + LongFolder},
    {"cmd", "c:" + LongFolder},
    {"cmd", "m:" + DeepFolder},
    {"cmd", "c:" + DeepFolder},
    {"save", "LOCAL/upload.prg", "new.prg"},
    {"save", "LOCAL/data.new", "new.prg"},
    {"load", "new.prg", "LOCAL/new.prg"},
    {"cmd", "m:inner"},
    {"dir"},
    {"cmd", "r:renamed.prg=new.prg"},
    {"load", "ren*", "LOCAL/renamed.prg"},
    {"cmd", "s:renamed.prg"},
    {"cmd", "s:inner"},
    {"dir"},
    {"cmd", "c:.."},
    {"cmd", "c:.."},
    {"load", "hello.prg", "LOCAL/hello.prg"},
};

} // namespace

TEST_F(UnderWine, FoldersPastMaxPathWorkAsOnLinux)
{
    Session linux;
    {
        CableServing server(false, "com1", {"--allow-delete"});
        linux = RunSession(server, DeepSession);
    }
    Session windows;
    {
        CableServing server(true, "com1", {"--allow-delete"});
        ASSERT_GT(WinePath(server.served.path() / LongFolder / DeepFolder / "renamed.prg").size(), 300u);
        windows = RunSession(server, DeepSession);
    }
    ExpectAlike(windows, linux);

    EXPECT_EQ(Occurrences(windows.clientOutput, "ok\nexit 0\n"), 10u) << windows.clientOutput;
    EXPECT_TRUE(windows.loaded["new.prg"] == Text(Pattern(1234, 6)));
    EXPECT_TRUE(windows.loaded["renamed.prg"] == Text(Pattern(1234, 6)));
    EXPECT_TRUE(windows.loaded["hello.prg"] == Text(Pattern(700, 1)));
    EXPECT_EQ(windows.served[LongFolder + "/" + DeepFolder], "<dir>");
    EXPECT_EQ(windows.served.size(), 7u) << Names(windows.served);
}
