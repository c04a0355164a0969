// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchedPort.h"

#include "link/SystemError.h"

namespace torvane {

namespace {

// A serial line held back by CTS, or a connection whose other end reads
// nothing, for this long will not take the byte.
constexpr int32_t WriteGivenUpMs = 5000;

} // namespace

WatchedPort::WatchedPort(std::unique_ptr<Device> device, std::string name, Kind kind, TickSource& ticks)
    : device_(std::move(device)), name_(std::move(name)), kind_(kind), ticks_(ticks)
{
}

// A server with a connection open already accepts the next and closes it
// at once: all the client sees is the close.
void WatchedPort::ThrowIfGone() const
{
    const auto loss = device_->Loss();
    if (!loss)
        return;
    const std::string systemReason = *loss != 0 ? SystemErrorText(*loss) : "";
    if (kind_ == Kind::Connection && !anyByteRead_)
        throw DeviceFault(name_ + ": the server closed the connection before any answer" +
                          (systemReason.empty() ? "" : " (" + systemReason + ")") +
                          ": it turned it away, probably because another connection is open");
    throw DeviceFault(name_ + " is gone (" + (systemReason.empty() ? "hung up" : systemReason) + ")");
}

// What the device held before it went is still handed out.
bool WatchedPort::PollRead(uint8_t& byte)
{
    if (device_->PollRead(byte)) {
        anyByteRead_ = true;
        return true;
    }
    ThrowIfGone();
    return false;
}

bool WatchedPort::TryWrite(uint8_t byte)
{
    return Written(device_->TryWrite(byte) ? 1 : 0) == 1;
}

size_t WatchedPort::TryWriteSome(std::span<const uint8_t> bytes)
{
    return Written(device_->TryWriteSome(bytes));
}

size_t WatchedPort::Written(size_t taken)
{
    if (taken > 0) {
        refusedSince_.reset();
        return taken;
    }
    ThrowIfGone();
    const uint32_t now = ticks_.GetTickCount();
    if (!refusedSince_)
        refusedSince_ = now;
    else if (int32_t(now - *refusedSince_) > WriteGivenUpMs)
        throw DeviceFault(name_ + " took no byte for " + std::to_string(WriteGivenUpMs / 1000) +
                          " seconds: the other end reads nothing (on a serial cable: CTS is not raised)");
    return 0;
}

} // namespace torvane
