// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebAccess.h"

#include <stdexcept>
#include <sys/random.h>

namespace torvane {

std::string RandomHex(size_t count)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string bytes(count, '\0');
    // getrandom may deliver fewer bytes than asked, so the loop fills the rest; a failure throws
    // instead.
    for (size_t got = 0; got < count;) {
        const ssize_t read = ::getrandom(bytes.data() + got, count - got, 0);
        if (read < 0)
            throw std::runtime_error("no random numbers for the web page's sessions");
        got += size_t(read);
    }
    std::string hex;
    for (const char c : bytes) {
        // High nibble first, then low: 32 random bytes give 64 hex characters.
        hex += Hex[static_cast<unsigned char>(c) >> 4];
        hex += Hex[c & 0x0F];
    }
    return hex;
}

bool SameSecret(const std::string& a, const std::string& b)
{
    // A length mismatch already counts as a difference, and the loop does not stop at the first
    // differing byte; positions past the end of b compare against 0.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return difference == 0;
}

WebAccess::WebAccess(std::optional<std::string> password, TickSource& ticks)
    : password_(std::move(password)), throttle_(ticks)
{
}

WebAccess::Session WebAccess::NewSession()
{
    sessions_.push_back({RandomHex(32), RandomHex(32)});
    // Past SessionsKept, the oldest session is dropped, and its id stops being found.
    if (sessions_.size() > SessionsKept)
        sessions_.pop_front();
    return sessions_.back();
}

std::optional<WebAccess::Session> WebAccess::OpenWithoutPassword()
{
    // Without a password configured, a session is handed out on request; with one, only LogIn
    // gives one.
    if (password_)
        return std::nullopt;
    const std::lock_guard lock(mutex_);
    return NewSession();
}

WebAccess::Login WebAccess::LogIn(const std::string& password, const std::string& address, Session& session,
                                  uint32_t& waitMs)
{
    const std::lock_guard lock(mutex_);
    // A throttled address is turned away before its password is looked at, so guessing during the
    // wait costs no extra misses.
    if ((waitMs = throttle_.WaitFor(address)) != 0)
        return Login::Throttled;
    if (password_ && !SameSecret(password, *password_)) {
        throttle_.Missed(address);
        return Login::Wrong;
    }
    // With no password configured, any password is accepted here.
    throttle_.Succeeded(address);
    session = NewSession();
    return Login::Ok;
}

std::optional<WebAccess::Session> WebAccess::Find(const std::string& id) const
{
    const std::lock_guard lock(mutex_);
    // Each stored id is compared with SameSecret; a copy of the matching session is returned.
    for (const Session& session : sessions_)
        if (SameSecret(session.id, id))
            return session;
    return std::nullopt;
}

void WebAccess::Close(const std::string& id)
{
    const std::lock_guard lock(mutex_);
    std::erase_if(sessions_, [&](const Session& session) { return session.id == id; });
}

} // namespace torvane
