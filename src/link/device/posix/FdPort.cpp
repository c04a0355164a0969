// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/device/posix/FdPort.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace torvane {

namespace {

// How long one poll of the device may wait: short enough that every wait
// turn still processes messages and checks its limit, long enough that an
// idle server does not keep a core busy.
constexpr int PollIntervalMs = 5;

} // namespace

FdPort::FdPort(int fd) : fd_(fd), isTerminal_(::isatty(fd) == 1) {}

FdPort::~FdPort()
{
    ::close(fd_);
}

bool FdPort::TakeBuffered(uint8_t& byte)
{
    if (next_ == buffered_)
        return false;
    byte = buffer_[next_++];
    return true;
}

bool FdPort::Fill()
{
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    // While a terminal's other side hangs up, a read can fail with EIO just
    // before poll reports the hang-up: one event, so one reason, whichever
    // call sees it first.
    if (got < 0 && isTerminal_ && errno == EIO)
        NoteLoss(0);
    else if (got < 0)
        NoteFailedCall();
    else if (got == 0 && !isTerminal_)
        NoteLoss(0);
    buffered_ = got > 0 ? size_t(got) : 0;
    next_ = 0;
    return got > 0;
}

bool FdPort::PollRead(uint8_t& byte)
{
    // While bytes are flowing they come from the buffer or from a read that
    // succeeds without a poll.
    if (TakeBuffered(byte) || (Fill() && TakeBuffered(byte)))
        return true;
    pollfd pfd{fd_, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, PollIntervalMs);
    if (ready > 0 && (pfd.revents & POLLIN) && Fill() && TakeBuffered(byte))
        return true;
    // A hung-up device reports ready at once; keep the turn's length anyway.
    if (ready > 0) {
        if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))
            NoteLoss(0);
        ::poll(nullptr, 0, PollIntervalMs);
    }
    return false;
}

bool FdPort::TryWrite(uint8_t byte)
{
    if (::write(fd_, &byte, 1) == 1)
        return true;
    NoteFailedCall();
    // Output held back (CTS, a full buffer): wait a little for room rather
    // than spin through the retries.
    pollfd pfd{fd_, POLLOUT, 0};
    ::poll(&pfd, 1, PollIntervalMs);
    return false;
}

// No wait here when the device takes nothing: the caller falls back to
// TryWrite and its waits for what is left.
size_t FdPort::TryWriteSome(std::span<const uint8_t> bytes)
{
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0)
        NoteFailedCall();
    return put > 0 ? size_t(put) : 0;
}

void FdPort::NoteLoss(int code)
{
    if (!loss_)
        loss_ = code;
}

void FdPort::NoteFailedCall()
{
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        NoteLoss(errno);
}

} // namespace torvane
