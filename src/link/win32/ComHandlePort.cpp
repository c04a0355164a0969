#include "link/win32/ComHandlePort.h"

#include <windows.h>

namespace torvane {

ComHandlePort::~ComHandlePort()
{
    CloseHandle(handle_);
}

// A failed read counts as no byte yet, as does one that found none.
bool ComHandlePort::PollRead(uint8_t& byte)
{
    if (next_ == buffered_) {
        DWORD got = 0;
        if (!ReadFile(handle_, buffer_.data(), DWORD(buffer_.size()), &got, nullptr))
            got = 0;
        buffered_ = got;
        next_ = 0;
        if (got == 0)
            return false;
    }
    byte = buffer_[next_++];
    return true;
}

// Output held back by CTS ends the write after its time-out with nothing
// written; the link tries again.
bool ComHandlePort::TryWrite(uint8_t byte)
{
    DWORD put = 0;
    return WriteFile(handle_, &byte, 1, &put, nullptr) && put == 1;
}

} // namespace torvane
