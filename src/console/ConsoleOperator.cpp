#include "console/ConsoleOperator.h"

#include "console/TerminalText.h"
#include "console/TransferFigures.h"

namespace torvane {

ConsoleOperator::ConsoleOperator(std::ostream& out, int portIndex, bool protectDeleting, bool verbose,
                                 const std::atomic<bool>& stopRequested)
    : out_(out), portIndex_(portIndex), protectDeleting_(protectDeleting), verbose_(verbose),
      stopRequested_(stopRequested)
{
}

// A line that cannot be written (standard output closed by its reader) is
// dropped; the next one is tried afresh.
void ConsoleOperator::LogLine(const std::string& text)
{
    out_.clear();
    out_ << TerminalText(text) << std::endl;
}

void ConsoleOperator::ShowStatus(const std::string& text)
{
    if (!verbose_)
        return;
    out_.clear();
    out_ << "[status] " << TerminalText(text) << std::endl;
}

bool ConsoleOperator::ProcessMessages()
{
    return stopRequested_.load(std::memory_order_relaxed);
}

void ConsoleOperator::TransferOpened(Direction direction, const std::string& name)
{
    direction_ = direction;
    transferName_ = name;
    transferStart_ = std::chrono::steady_clock::now();
}

void ConsoleOperator::ExplainLastLine(const std::string& reason)
{
    if (!verbose_)
        return;
    out_.clear();
    out_ << TerminalText(reason) << std::endl;
}

void ConsoleOperator::TransferFinished(uint64_t bytes)
{
    if (!verbose_)
        return;
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - transferStart_;
    out_ << (direction_ == Direction::Load ? "Sent " : "Received ") << transferName_ << ": "
         << SummaryFigures(bytes, taken.count()) << std::endl;
}

} // namespace torvane
