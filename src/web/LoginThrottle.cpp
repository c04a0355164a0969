// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/LoginThrottle.h"

#include <algorithm>

namespace torvane {

uint32_t LoginThrottle::WaitFor(const std::string& address)
{
    const auto it = records_.find(address);
    if (it == records_.end() || it->second.wait == 0)
        return 0;
    // 32-bit wrap-around arithmetic, as every time limit here.
    const uint32_t passed = ticks_.GetTickCount() - it->second.lastMiss;
    return passed >= it->second.wait ? 0 : it->second.wait - passed;
}

void LoginThrottle::Missed(const std::string& address)
{
    // Only a new address can push the count past AddressesKept, so only then is one evicted.
    if (records_.size() >= AddressesKept && records_.find(address) == records_.end()) {
        const auto oldest = std::min_element(records_.begin(), records_.end(),
                                             [now = ticks_.GetTickCount()](const auto& a, const auto& b) {
                                                 // Comparing by greater age means min_element picks
                                                 // the miss heard longest ago.
                                                 return now - a.second.lastMiss > now - b.second.lastMiss;
                                             });
        records_.erase(oldest);
    }
    Record& record = records_[address];
    ++record.misses;
    record.lastMiss = ticks_.GetTickCount();
    if (record.misses >= FreeMisses)
        record.wait = record.wait == 0 ? FirstWaitMs : std::min(record.wait * 2, LongestWaitMs);
}

void LoginThrottle::Succeeded(const std::string& address)
{
    // A right password forgets the address completely, misses included.
    records_.erase(address);
}

} // namespace torvane
