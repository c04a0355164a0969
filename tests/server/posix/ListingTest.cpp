#include "link/SystemError.h"
#include "support/ByteLiterals.h"
#include "support/ServerHarness.h"
#include "support/SessionLog.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// Linux lets a folder that is some process's current one be removed, and
// says so in its own errno text.
TEST(Listing, RemovedCurrentDirectoryRaisesTheSystemErrorUnanswered)
{
    ServerHarness h;
    h.Feed(Bytes({0x10}));
    h.FeedPacket(ptLoad, AsBytes("$"));
    std::filesystem::create_directory(h.dir.path() / "gone");
    ASSERT_TRUE(h.files.ChangeDirectory("gone"));
    std::filesystem::remove(h.dir.path() / "gone");

    try {
        h.RunUntilQuiet();
        FAIL() << "the listing of a removed directory did not raise";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.Code(), ENOENT);
        EXPECT_STREQ(error.what(), "System Error.  Code: 2.\nNo such file or directory");
    }
    EXPECT_EQ(h.Port().output, Bytes({0xEF}));
    EXPECT_EQ(h.op.log, UnfinishedSessionLog({"Action", "Sending file:$"}));
}
