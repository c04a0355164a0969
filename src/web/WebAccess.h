// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/TickSource.h"
#include "web/LoginThrottle.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace torvane {

// Who may use the page. With a password, a browser logs in and gets a
// session; without one (loopback only), every browser gets one on asking.
// A session is a random value in an HTTP-only cookie, with a random token
// that every changing request must carry in a header: another site's page
// can make the browser send the cookie, never read the token. Safe to call
// from any thread.
class WebAccess {
public:
    struct Session {
        std::string id;    // the cookie's value
        std::string token; // what changing requests carry
    };
    enum class Login { Ok, Wrong, Throttled };
    // Sessions kept at most; the oldest goes first.
    static constexpr size_t SessionsKept = 64;

    WebAccess(std::optional<std::string> password, TickSource& ticks);

    bool PasswordRequired() const { return password_.has_value(); }
    // A new session, without a password only.
    std::optional<Session> OpenWithoutPassword();
    // Ok and a new session in `session`; Throttled, with the wait in
    // `waitMs`, while `address` has to wait after wrong passwords.
    Login LogIn(const std::string& password, const std::string& address, Session& session, uint32_t& waitMs);
    // The session whose id is `id`.
    std::optional<Session> Find(const std::string& id) const;
    void Close(const std::string& id);

private:
    Session NewSession();

    const std::optional<std::string> password_;
    mutable std::mutex mutex_;
    LoginThrottle throttle_;
    std::deque<Session> sessions_;
};

// `count` random bytes from the system's source for keys, as hex.
std::string RandomHex(size_t count);
// Equal, in a time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b);

} // namespace torvane
