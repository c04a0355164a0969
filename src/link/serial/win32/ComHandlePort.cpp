// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial/win32/ComHandlePort.h"

namespace torvane {

ComHandlePort::ComHandlePort(HANDLE handle, const DCB& originalLine, const COMMTIMEOUTS& originalTimeouts)
    : handle_(handle), originalLine_(originalLine), originalTimeouts_(originalTimeouts)
{
}

// Nothing to be done when these fail: the port may be gone.
ComHandlePort::~ComHandlePort()
{
    SetCommState(handle_, &originalLine_);
    SetCommTimeouts(handle_, &originalTimeouts_);
    CloseHandle(handle_);
}

bool ComHandlePort::PollRead(uint8_t& byte)
{
    if (buffer_.Take(byte))
        return true;
    const auto room = buffer_.Room();
    DWORD got = 0;
    if (!ReadFile(handle_, room.data(), DWORD(room.size()), &got, nullptr)) {
        NoteLoss();
        got = 0;
    }
    // A port whose device has gone may still read as empty (Wine's, on a
    // terminal that hung up): asking for its status tells.
    DWORD lineErrors = 0;
    if (got == 0 && !loss_ && !ClearCommError(handle_, &lineErrors, nullptr))
        NoteLoss();
    buffer_.Filled(got);
    return buffer_.Take(byte);
}

// Output held back by CTS ends the write after its time-out with nothing
// written; the link tries again.
bool ComHandlePort::TryWrite(uint8_t byte)
{
    return TryWriteSome(std::span(&byte, 1)) == 1;
}

// One write for the whole batch; its time-out, a millisecond a byte, is
// over ten times the batch's time on the line, so that only output held
// back by CTS ends it early, with what went out so far.
size_t ComHandlePort::TryWriteSome(std::span<const uint8_t> bytes)
{
    DWORD put = 0;
    if (!WriteFile(handle_, bytes.data(), DWORD(bytes.size()), &put, nullptr)) {
        NoteLoss();
        return 0;
    }
    return put;
}

// Keeps the first sign that the port has gone.
void ComHandlePort::NoteLoss()
{
    if (!loss_)
        loss_ = int(GetLastError());
}

} // namespace torvane
