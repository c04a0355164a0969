// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/LineBacklog.h"

namespace torvane {

namespace {

std::string DroppedNotice(size_t lines)
{
    return std::to_string(lines) + (lines == 1 ? " line" : " lines") + " dropped: the output was not being read";
}

} // namespace

LineBacklog::LineBacklog(NonBlockingOutput& output, std::string_view lineEnd, size_t limit)
    : output_(output), lineEnd_(lineEnd), limit_(limit)
{
}

void LineBacklog::Write(std::string_view line)
{
    // Draining first lets room the reader freed since the last call count before the line is
    // judged to fit.
    Drain();
    // A line longer than the limit still goes into an empty backlog.
    if (dropped_ > 0 || (!pending_.empty() && pending_.size() + line.size() + lineEnd_.size() > limit_)) {
        // Once one line is dropped, every later line is dropped too, until Drain has emptied the
        // backlog; e.g. with a 65536 limit, 65530 bytes waiting and a 10-byte line plus "\n",
        // 65541 exceeds it.
        ++dropped_;
        return;
    }
    pending_.append(line).append(lineEnd_);
    Drain();
}

void LineBacklog::Drain()
{
    while (!pending_.empty()) {
        const size_t taken = output_.WriteSome(pending_);
        if (taken == 0)
            return;
        pending_.erase(0, taken);
        if (pending_.empty() && dropped_ > 0) {
            // The notice becomes the whole backlog and the loop goes on to write it; clearing
            // dropped_ lets Write accept lines again.
            pending_ = DroppedNotice(dropped_) + lineEnd_;
            dropped_ = 0;
        }
    }
}

} // namespace torvane
