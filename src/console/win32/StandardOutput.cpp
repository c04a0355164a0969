// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/StandardOutput.h"

#include <algorithm>
#include <windows.h>

namespace torvane {

// As the C runtime's text mode writes "\n".
const std::string_view NativeLineEnd = "\r\n";

namespace {

// A console takes what is written at once; a pipe is switched to not
// waiting for its reader while the program runs. Where that cannot be
// done the writes wait, as they always did.
class WindowsStandardOutput final : public NonBlockingOutput {
public:
    WindowsStandardOutput() : handle_(GetStdHandle(STD_OUTPUT_HANDLE))
    {
        DWORD noWait = PIPE_NOWAIT;
        switched_ =
            GetFileType(handle_) == FILE_TYPE_PIPE && SetNamedPipeHandleState(handle_, &noWait, nullptr, nullptr);
    }

    ~WindowsStandardOutput() override
    {
        DWORD wait = PIPE_WAIT;
        if (switched_)
            SetNamedPipeHandleState(handle_, &wait, nullptr, nullptr);
    }

    WindowsStandardOutput(const WindowsStandardOutput&) = delete;
    WindowsStandardOutput& operator=(const WindowsStandardOutput&) = delete;

    size_t WriteSome(std::string_view bytes) override
    {
        // A pipe that does not wait takes a write whole or not at all: a
        // smaller piece may fit where a larger one does not.
        for (size_t piece = std::min(bytes.size(), LargestPiece);; piece /= 2) {
            DWORD written = 0;
            // A failure (the reader is gone) loses the bytes.
            if (!WriteFile(handle_, bytes.data(), DWORD(piece), &written, nullptr))
                return bytes.size();
            if (written > 0 || piece <= 1)
                return written;
        }
    }

private:
    static constexpr size_t LargestPiece = 4096;

    HANDLE handle_;
    bool switched_ = false;
};

} // namespace

std::unique_ptr<NonBlockingOutput> OpenStandardOutput()
{
    return std::make_unique<WindowsStandardOutput>();
}

} // namespace torvane
