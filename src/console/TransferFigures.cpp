// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/TransferFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace torvane {

namespace {

std::string Rate(uint64_t bytes, double seconds)
{
    char text[32];
    // Callers pass seconds above zero only: 4800 bytes in 0.5 s gives 4800 / 0.5 / 1000 = 9.6
    // kB/s.
    std::snprintf(text, sizeof text, "%.1f kB/s", double(bytes) / seconds / 1000.0);
    return text;
}

} // namespace

std::string Duration(double seconds)
{
    char text[32];
    // 59.95 rather than 60, because "%.1f" would show 59.96 as "60.0 s"; from there on it shows
    // "1:00 min". Negative times show as "0.0 s".
    if (seconds < 59.95) {
        std::snprintf(text, sizeof text, "%.1f s", std::max(seconds, 0.0));
    } else {
        // Rounded to whole seconds: 65.4 gives 65, shown as "1:05 min".
        const auto whole = static_cast<unsigned long long>(std::llround(seconds));
        std::snprintf(text, sizeof text, "%llu:%02llu min", whole / 60, whole % 60);
    }
    return text;
}

std::string ProgressFigures(uint64_t bytes, uint64_t total, double seconds)
{
    std::string text = std::to_string(bytes);
    if (total > 0) {
        // Capped at 100 when more bytes arrived than the total said: 1200 of 4800 gives 25.
        const uint64_t percent = std::min<uint64_t>(bytes * 100 / total, 100);
        text += " of " + std::to_string(total) + " bytes (" + std::to_string(percent) + "%)";
    } else {
        text += " bytes";
    }
    // Without time passed or bytes moved there is no rate, and no division by zero.
    if (seconds <= 0 || bytes == 0)
        return text;
    text += ", " + Rate(bytes, seconds);
    // Time left assumes the rate so far goes on: (4800 - 1200) * 0.125 / 1200 = 0.375, shown as
    // "0.4 s".
    if (total > bytes)
        text += ", " + Duration(double(total - bytes) * seconds / double(bytes)) + " left";
    return text;
}

std::string SummaryFigures(uint64_t bytes, double seconds)
{
    std::string text = std::to_string(bytes) + " bytes in " + Duration(seconds);
    // A zero duration gives only the size and "0.0 s".
    if (seconds > 0)
        text += ", " + Rate(bytes, seconds);
    return text;
}

} // namespace torvane
