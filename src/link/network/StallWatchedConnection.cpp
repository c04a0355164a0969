// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/StallWatchedConnection.h"

#include "link/network/Sockets.h"

namespace torvane {

StallWatchedConnection::StallWatchedConnection(std::unique_ptr<Device> connection, TickSource& ticks)
    : connection_(std::move(connection)), ticks_(ticks)
{
}

bool StallWatchedConnection::TryWrite(uint8_t byte)
{
    // A single byte counts as one taken or none, so both write calls share the stall tracking.
    return Taken(connection_->TryWrite(byte) ? 1 : 0) == 1;
}

size_t StallWatchedConnection::TryWriteSome(std::span<const uint8_t> bytes)
{
    return Taken(connection_->TryWriteSome(bytes));
}

std::optional<int> StallWatchedConnection::Loss() const
{
    // The inner connection's own loss is reported first; a stall, once seen, is never cleared.
    if (const auto loss = connection_->Loss())
        return loss;
    if (stalled_)
        return ConnectTimedOut;
    return std::nullopt;
}

// Example: writes refused from tick 1000 on mark the connection stalled at the first refusal after
// tick 31000, as 31001 - 1000 > 30000; unsigned subtraction survives the counter's wrap. Any byte
// taken starts the count over.
size_t StallWatchedConnection::Taken(size_t taken)
{
    if (taken > 0) {
        refusedSince_.reset();
        return taken;
    }
    const uint32_t now = ticks_.GetTickCount();
    if (!refusedSince_)
        refusedSince_ = now;
    else if (now - *refusedSince_ > StallLimitMs)
        stalled_ = true;
    return 0;
}

} // namespace torvane
