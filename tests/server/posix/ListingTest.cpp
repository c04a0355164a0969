// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ByteLiterals.h"
#include "support/ServerHarness.h"
#include "support/SessionLog.h"
#include "support/TransferWire.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// Linux lets a folder that is some process's current one be removed, and
// says so in its own errno text. A folder that cannot be read is answered
// as a file that cannot be opened, the log says why, and serving goes on.
TEST(Listing, RemovedCurrentDirectoryIsAnsweredAndServingGoesOn)
{
    ServerHarness h;
    h.Feed(Bytes({0x10}));
    h.FeedPacket(ptLoad, AsBytes("$"));
    std::filesystem::create_directory(h.dir.path() / "gone");
    ASSERT_EQ(h.files.ChangeDirectory("gone"), 0);
    std::filesystem::remove(h.dir.path() / "gone");
    h.RunUntilQuiet();

    EXPECT_EQ(h.Port().output, Concat({{0xEF}, OpenErrorWire}));
    EXPECT_EQ(h.op.log, SessionLog({"Action", "Sending file:$", "Cannot read $: No such file or directory", Waiting}));
}
