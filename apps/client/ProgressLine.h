// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace torvane {

// A line on standard error that follows a transfer, shown on a terminal
// only and redrawn at most a few times a second; it can end as the
// transfer's summary.
class ProgressLine {
public:
    // "Loading", the name; total 0 where it is not known.
    ProgressLine(std::string verb, std::string name, uint64_t total);
    ~ProgressLine() { End(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(uint64_t bytes);
    // Redraws the line as the summary, "Loaded games/pac* into pac.prg:
    // 60000 bytes in 5.9 s, 10.1 kB/s", and ends it. True when it was
    // shown.
    bool Finish(const std::string& whatWasDone, uint64_t bytes);
    // Ends the line as it stands, so that what follows on standard error
    // starts a line of its own.
    void End();

private:
    double Seconds() const;
    // Redraws the line, blanking what a longer line before left over.
    void Show(const std::string& text);

    std::string verb_;
    std::string name_;
    uint64_t total_;
    bool shown_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
    size_t width_ = 0;
};

} // namespace torvane
