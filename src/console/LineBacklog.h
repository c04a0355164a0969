// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/StandardOutput.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace torvane {

// Lines for an output whose reader may stop reading for a while (a paused
// pager, Ctrl+S): what the output does not take at once waits in a backlog
// of bounded size and goes out at the next chance. A line that does not fit
// is dropped, and so is every line after it until the reader has taken the
// whole backlog; then a line says how many were dropped. Nothing here
// waits for the reader.
class LineBacklog {
public:
    static constexpr size_t DefaultLimit = 64 * 1024;

    LineBacklog(NonBlockingOutput& output, std::string_view lineEnd, size_t limit = DefaultLimit);

    // Adds `line` (without its end) and writes what the output takes.
    void Write(std::string_view line);
    // Writes what waits, as far as the output takes it now.
    void Drain();
    bool Waiting() const { return !pending_.empty(); }

private:
    NonBlockingOutput& output_;
    std::string lineEnd_;
    size_t limit_;
    // Whole lines not yet taken, the first of them perhaps in part.
    std::string pending_;
    // Lines dropped since the backlog overflowed.
    size_t dropped_ = 0;
};

} // namespace torvane
