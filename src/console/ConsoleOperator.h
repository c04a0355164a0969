// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/LineBacklog.h"
#include "link/MessagePump.h"
#include "server/ServerOperator.h"

#include <atomic>
#include <chrono>
#include <string>

namespace torvane {

// The operator of the headless mode: log lines go out as they happen,
// never holding up the server (see LineBacklog), and a stop request (a
// signal) counts as Quit. It has no progress bar and no controls to lock.
// When verbose it also shows the status texts, sums up each finished load
// and save in a line of its own, and says why an outcome came out as it
// did in a line after the one that shows it.
class ConsoleOperator final : public OperatorLog,
                              public OperatorSettings,
                              public MessagePump,
                              public TransferObserver,
                              public OutcomeReasons {
public:
    ConsoleOperator(LineBacklog& out, int portIndex, bool protectDeleting, bool verbose,
                    const std::atomic<bool>& stopRequested);

    void LogLine(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    int SelectedPort() const override { return portIndex_; }
    bool ProtectDeleting() const override { return protectDeleting_; }
    // Also offers the lines that wait to the output again, now and then.
    bool ProcessMessages() override;
    void TransferOpened(Direction direction, const std::string& name) override;
    void TransferFinished(uint64_t bytes) override;
    void ExplainLastLine(const std::string& reason) override;

    // The link turns the pump once per byte; lines that wait are offered
    // again at most this often.
    static constexpr std::chrono::milliseconds DrainInterval{10};

private:
    LineBacklog& out_;
    int portIndex_;
    bool protectDeleting_;
    bool verbose_;
    const std::atomic<bool>& stopRequested_;
    std::chrono::steady_clock::time_point drained_;
    // The transfer under way.
    Direction direction_ = Direction::Load;
    std::string transferName_;
    std::chrono::steady_clock::time_point transferStart_;
};

} // namespace torvane
