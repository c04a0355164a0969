// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/win32/SocketPort.h"

namespace torvane {

namespace {

// How long one poll of the connection may wait, as for a serial device.
constexpr long PollIntervalMs = 5;

} // namespace

SocketPort::~SocketPort()
{
    closesocket(socket_);
}

bool SocketPort::Fill()
{
    const auto room = buffer_.Room();
    const int got = recv(socket_, reinterpret_cast<char*>(room.data()), int(room.size()), 0);
    if (got == 0)
        NoteLoss(0);
    else if (got < 0)
        NoteFailedCall();
    buffer_.Filled(got > 0 ? size_t(got) : 0);
    return got > 0;
}

void SocketPort::Wait(bool forWriting)
{
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket_, &ready);
    timeval limit{0, PollIntervalMs * 1000};
    select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, nullptr, &limit);
}

// While bytes are flowing they come from the buffer or from a read that
// succeeds without a wait.
bool SocketPort::PollRead(uint8_t& byte)
{
    if (buffer_.Take(byte) || (Fill() && buffer_.Take(byte)))
        return true;
    if (loss_)
        return false;
    Wait(false);
    return Fill() && buffer_.Take(byte);
}

// A connection that takes no more for now: wait a little for room rather
// than spin through the retries.
bool SocketPort::TryWrite(uint8_t byte)
{
    if (send(socket_, reinterpret_cast<const char*>(&byte), 1, 0) == 1)
        return true;
    NoteFailedCall();
    if (!loss_)
        Wait(true);
    return false;
}

// No wait here when the connection takes nothing: the caller falls back to
// TryWrite and its waits for what is left.
size_t SocketPort::TryWriteSome(std::span<const uint8_t> bytes)
{
    const int put = send(socket_, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), 0);
    if (put < 0)
        NoteFailedCall();
    return put > 0 ? size_t(put) : 0;
}

void SocketPort::NoteLoss(int code)
{
    if (!loss_)
        loss_ = code;
}

void SocketPort::NoteFailedCall()
{
    const int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK && error != WSAEINTR)
        NoteLoss(error);
}

} // namespace torvane
