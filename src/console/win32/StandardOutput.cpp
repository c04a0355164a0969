#include "console/StandardOutput.h"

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
        switched_ = GetFileType(handle_) == FILE_TYPE_PIPE &&
                    SetNamedPipeHandleState(handle_, &noWait, nullptr, nullptr);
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
        DWORD written = 0;
        // A full pipe that does not wait takes fewer bytes, or none; a
        // failure (the reader is gone) loses them.
        if (!WriteFile(handle_, bytes.data(), DWORD(bytes.size()), &written, nullptr))
            return bytes.size();
        return written;
    }

private:
    HANDLE handle_;
    bool switched_ = false;
};

} // namespace

std::unique_ptr<NonBlockingOutput> OpenStandardOutput()
{
    return std::make_unique<WindowsStandardOutput>();
}

} // namespace torvane
