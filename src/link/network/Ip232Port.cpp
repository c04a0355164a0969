// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/Ip232Port.h"

namespace torvane {

Ip232Port::Ip232Port(std::unique_ptr<Device> raw) : raw_(std::move(raw))
{
    // A new connection's stream takes two bytes; if it does not, it is
    // already lost, and the next read says so.
    if (raw_->TryWrite(Escape))
        raw_->TryWrite(LineUp);
}

bool Ip232Port::SendOwedEscape()
{
    if (escapeOwed_ && raw_->TryWrite(Escape))
        escapeOwed_ = false;
    return !escapeOwed_;
}

// A modem-line message ends the poll as a poll without data: a peer that
// sends nothing else takes the wait's turns as bytes would, so that the
// time limits and the user's stop still come round.
bool Ip232Port::PollRead(uint8_t& byte)
{
    SendOwedEscape();
    uint8_t got = 0;
    while (raw_->PollRead(got)) {
        if (afterEscape_) {
            afterEscape_ = false;
            if (got == Escape) {
                byte = Escape;
                return true;
            }
            return false;
        }
        if (got == Escape) {
            afterEscape_ = true;
            continue;
        }
        byte = got;
        return true;
    }
    return false;
}

bool Ip232Port::TryWrite(uint8_t byte)
{
    if (!SendOwedEscape() || !raw_->TryWrite(byte))
        return false;
    if (byte == Escape)
        escapeOwed_ = !raw_->TryWrite(Escape);
    return true;
}

} // namespace torvane
