// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/AliasNumbers.h"

#include <algorithm>
#include <charconv>

namespace torvane {

namespace {

size_t DigitsOf(uint64_t number)
{
    size_t digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

uint64_t PowerOfTen(size_t exponent)
{
    uint64_t power = 1;
    while (exponent-- > 0)
        power *= 10;
    return power;
}

} // namespace

void NumberRuns::Take(uint64_t number)
{
    auto next = runs_.upper_bound(number);
    if (next != runs_.begin()) {
        const auto run = std::prev(next);
        if (run->second >= number)
            return;
        if (run->second + 1 == number) {
            run->second = number;
            if (next != runs_.end() && next->first == number + 1) {
                run->second = next->second;
                runs_.erase(next);
            }
            return;
        }
    }
    if (next != runs_.end() && next->first == number + 1) {
        const uint64_t last = next->second;
        runs_.erase(next);
        runs_.emplace(number, last);
        return;
    }
    runs_.emplace(number, number);
}

uint64_t NumberRuns::FirstFreeFrom(uint64_t from) const
{
    // Runs that touch are joined, so the number after a run is free.
    const auto next = runs_.upper_bound(from);
    if (next == runs_.begin())
        return from;
    const auto run = std::prev(next);
    return run->second >= from ? run->second + 1 : from;
}

void AliasNumbers::Reserve(std::string_view shortName)
{
    const size_t dot = std::min(shortName.find('.'), shortName.size());
    const std::string_view base = shortName.substr(0, dot);
    const size_t tilde = base.rfind('~');
    if (tilde == std::string_view::npos)
        return;
    const std::string_view digits = base.substr(tilde + 1);
    // An alias writes its number without leading zeros: "~012" meets none.
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || digits.front() == '0' || error != std::errc() || end != digits.data() + digits.size())
        return;
    taken_[std::string(base.substr(0, tilde + 1)).append(shortName.substr(dot))].Take(number);
}

std::string AliasNumbers::Next(std::string_view stem, std::string_view suffix)
{
    if (current_ == nullptr || stem != currentStem_ || suffix != currentSuffix_) {
        currentStem_ = stem;
        currentSuffix_ = suffix;
        current_ = &stems_[currentStem_ + currentSuffix_];
    }
    Stem& at = *current_;
    // Numbers only grow, so a number below widthEnd has the width that
    // `runs` is for.
    for (uint64_t number = at.last + 1;; number = at.widthEnd) {
        if (number >= at.widthEnd) {
            // The stem makes room for the number: "LONGNA~9", "LONGN~10".
            const size_t width = DigitsOf(number);
            at.widthEnd = PowerOfTen(width);
            at.head = std::string(stem.substr(0, width < 7 ? 7 - width : 0)) + "~";
            // With one digit the stem stands whole, and another stem's
            // alias could only have this text with two digits or more (a
            // longer stem cut to this one's length): only an 8.3 name can
            // be in the way, and the numbers given need no record. In a
            // directory of long names that differ early this spares a
            // record for nearly every name.
            at.shared = width > 1;
            const std::string key = at.head + currentSuffix_;
            if (at.shared) {
                at.runs = &taken_[key];
            } else {
                const auto reserved = taken_.find(key);
                at.runs = reserved != taken_.end() ? &reserved->second : nullptr;
            }
        }
        // Past the width's last number when others took every one left.
        const uint64_t free = at.runs != nullptr ? at.runs->FirstFreeFrom(number) : number;
        if (free < at.widthEnd) {
            if (at.shared)
                at.runs->Take(free);
            at.last = free;
            char digits[20];
            const auto written = std::to_chars(digits, digits + sizeof digits, free);
            std::string alias = at.head;
            alias.append(digits, written.ptr).append(suffix);
            return alias;
        }
    }
}

} // namespace torvane
