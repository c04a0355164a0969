#pragma once

#include "link/Operator.h"

#include <atomic>
#include <ostream>

namespace torvane {

// The operator of the headless mode: log lines go to a stream as they
// happen, a stop request (a signal) counts as Quit.
class ConsoleOperator final : public Operator {
public:
    ConsoleOperator(std::ostream& out, int portIndex, bool protectDeleting, bool verbose,
                    const std::atomic<bool>& stopRequested);

    // The flag a stop request raises: the link's AbortRequested, which
    // exists only once the link is built on this operator.
    void RaiseOnStop(bool& abortRequested) { abortRequested_ = &abortRequested; }

    void LogLine(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    void SetProgressPosition(int) override {}
    void SetProgressEnabled(bool) override {}
    void ProcessMessages() override;
    int SelectedPort() const override { return portIndex_; }
    bool ProtectDeleting() const override { return protectDeleting_; }
    void SetStartEnabled(bool) override {}
    void SetPortChoiceEnabled(bool) override {}
    void CloseMainWindow() override { closed_ = true; }

    bool Closed() const { return closed_; }

private:
    std::ostream& out_;
    int portIndex_;
    bool protectDeleting_;
    bool verbose_;
    const std::atomic<bool>& stopRequested_;
    bool* abortRequested_ = nullptr;
    bool closed_ = false;
};

} // namespace torvane
