// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/TickSource.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace torvane {

// Slows down guessing the page's password: each address may get it wrong
// a few times, then waits before each next try, longer after every miss.
// Time comes from a tick source, so that tests need not wait.
class LoginThrottle {
public:
    static constexpr int FreeMisses = 5;
    static constexpr uint32_t FirstWaitMs = 30'000;
    static constexpr uint32_t LongestWaitMs = 15 * 60'000;
    // Addresses remembered at most; the one heard from longest ago goes first.
    static constexpr size_t AddressesKept = 1024;

    explicit LoginThrottle(TickSource& ticks) : ticks_(ticks) {}

    // 0 when `address` may try now, else the milliseconds it must wait.
    uint32_t WaitFor(const std::string& address);
    void Missed(const std::string& address);
    void Succeeded(const std::string& address);

private:
    struct Record {
        int misses = 0;
        uint32_t lastMiss = 0;
        uint32_t wait = 0;
    };
    TickSource& ticks_;
    std::map<std::string, Record> records_;
};

} // namespace torvane
