// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/ConsoleOperator.h"

#include "console/TerminalText.h"
#include "console/TransferFigures.h"

namespace torvane {

// Keeps references to the backlog and to the stop flag, so both must outlive this operator; the
// flag is only read here, never written.
ConsoleOperator::ConsoleOperator(LineBacklog& out, int portIndex, bool protectDeleting, bool verbose,
                                 const std::atomic<bool>& stopRequested)
    : out_(out), portIndex_(portIndex), protectDeleting_(protectDeleting), verbose_(verbose),
      stopRequested_(stopRequested)
{
}

void ConsoleOperator::LogLine(const std::string& text)
{
    out_.Write(TerminalText(text));
}

// Status texts go out only when verbose, tagged "[status] " to set them apart from log lines, and
// escaped like every other text from the server.
void ConsoleOperator::ShowStatus(const std::string& text)
{
    if (!verbose_)
        return;
    out_.Write("[status] " + TerminalText(text));
}

bool ConsoleOperator::ProcessMessages()
{
    // drained_ starts at the clock's epoch, so the first call that finds lines waiting offers them
    // at once; after that, at most once per DrainInterval.
    if (out_.Waiting() && std::chrono::steady_clock::now() - drained_ >= DrainInterval) {
        out_.Drain();
        drained_ = std::chrono::steady_clock::now();
    }
    return stopRequested_.load(std::memory_order_relaxed);
}

void ConsoleOperator::TransferOpened(Direction direction, const std::string& name)
{
    direction_ = direction;
    transferName_ = name;
    // TransferFinished measures the time from here, so the duration it shows includes everything
    // up to the finish.
    transferStart_ = std::chrono::steady_clock::now();
}

void ConsoleOperator::ExplainLastLine(const std::string& reason)
{
    if (!verbose_)
        return;
    out_.Write(TerminalText(reason));
}

void ConsoleOperator::TransferFinished(uint64_t bytes)
{
    if (!verbose_)
        return;
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - transferStart_;
    // A load is the host sending to the C64, hence "Sent"; a save is "Received".
    out_.Write((direction_ == Direction::Load ? "Sent " : "Received ") + TerminalText(transferName_) + ": " +
               SummaryFigures(bytes, taken.count()));
}

} // namespace torvane
