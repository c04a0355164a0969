// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressLine.h"

#include "Terminal.h"
#include "console/TransferFigures.h"

#include <iostream>

namespace torvane {

// Whether the line is drawn at all is decided once, here. `start_` is the zero point for every
// elapsed time and rate.
ProgressLine::ProgressLine(std::string verb, std::string name, uint64_t total)
    : verb_(std::move(verb)), name_(std::move(name)), total_(total), shown_(ErrorsGoToTerminal()),
      start_(std::chrono::steady_clock::now())
{
}

void ProgressLine::Update(uint64_t bytes)
{
    const auto now = std::chrono::steady_clock::now();
    // Updates closer than 100 ms to the last drawn one are dropped, so redraws happen at most ten
    // times a second.
    if (now - lastDrawn_ < std::chrono::milliseconds(100))
        return;
    lastDrawn_ = now;
    Show(verb_ + ' ' + name_ + ": " + ProgressFigures(bytes, total_, Seconds()));
}

bool ProgressLine::Finish(const std::string& whatWasDone, uint64_t bytes)
{
    // The summary is drawn regardless of the 100 ms limit.
    Show(whatWasDone + ": " + SummaryFigures(bytes, Seconds()));
    End();
    return shown_;
}

void ProgressLine::End()
{
    // `width_` is nonzero only after something was drawn and not yet ended. A second End, such as
    // `failed` followed by the destructor, writes no extra newline.
    if (width_ > 0)
        std::cerr << std::endl;
    width_ = 0;
}

double ProgressLine::Seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressLine::Show(const std::string& text)
{
    if (!shown_)
        return;
    // '\r' returns to the line's start. Spaces blank what is left of a longer earlier line: 40
    // characters followed by 35 adds 5 spaces.
    std::cerr << '\r' << text << std::string(width_ > text.size() ? width_ - text.size() : 0, ' ') << std::flush;
    width_ = text.size();
}

} // namespace torvane
