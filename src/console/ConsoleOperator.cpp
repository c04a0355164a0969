#include "console/ConsoleOperator.h"

namespace torvane {

ConsoleOperator::ConsoleOperator(std::ostream& out, int portIndex, bool protectDeleting, bool verbose,
                                 const std::atomic<bool>& stopRequested)
    : out_(out), portIndex_(portIndex), protectDeleting_(protectDeleting), verbose_(verbose),
      stopRequested_(stopRequested)
{
}

void ConsoleOperator::LogLine(const std::string& text)
{
    out_ << text << std::endl;
}

void ConsoleOperator::ShowStatus(const std::string& text)
{
    if (verbose_)
        out_ << "[status] " << text << std::endl;
}

bool ConsoleOperator::ProcessMessages()
{
    return stopRequested_.load(std::memory_order_relaxed);
}

} // namespace torvane
