// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/StandardOutput.h"
#include "console/LineBacklog.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

using namespace torvane;

namespace {

// What the pipe holds now, read without waiting for more.
std::string ReadAvailable(HANDLE readEnd)
{
    DWORD available = 0;
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) || available == 0)
        return {};
    std::string bytes(available, '\0');
    DWORD got = 0;
    ReadFile(readEnd, bytes.data(), available, &got, nullptr);
    bytes.resize(got);
    return bytes;
}

// Standard output redirected into a pipe for as long as it lives.
struct RedirectedOutput {
    RedirectedOutput()
    {
        CreatePipe(&readEnd, &writeEnd, nullptr, 4096);
        SetStdHandle(STD_OUTPUT_HANDLE, writeEnd);
    }
    ~RedirectedOutput()
    {
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
    }

    HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
};

} // namespace

// A redirected output (`torvane --headless | more`) whose reader pauses:
// the lines wait in the backlog instead of holding up the server, and go
// out once the reader reads again.
TEST(StandardOutput, APipeThatIsNotReadDoesNotHoldUpTheWriter)
{
    RedirectedOutput pipe;
    ASSERT_NE(pipe.writeEnd, nullptr);
    const std::string line(100, 'x');
    constexpr int lineCount = 200; // far more than the pipe holds
    std::string read;
    {
        const auto output = OpenStandardOutput();
        LineBacklog lines(*output, NativeLineEnd);
        for (int i = 0; i < lineCount; ++i)
            lines.Write(line);
        EXPECT_TRUE(lines.Waiting());
        while (lines.Waiting()) {
            read += ReadAvailable(pipe.readEnd);
            lines.Drain();
        }
    }
    read += ReadAvailable(pipe.readEnd);
    std::string written;
    for (int i = 0; i < lineCount; ++i)
        written += line + "\r\n";
    EXPECT_EQ(read, written);
}
