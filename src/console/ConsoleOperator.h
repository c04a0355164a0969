#pragma once

#include "link/MessagePump.h"
#include "server/ServerOperator.h"

#include <atomic>
#include <ostream>

namespace torvane {

// The operator of the headless mode: log lines go to a stream as they
// happen, a stop request (a signal) counts as Quit. It has no progress bar
// and no controls to lock.
class ConsoleOperator final : public OperatorLog, public OperatorSettings, public MessagePump {
public:
    ConsoleOperator(std::ostream& out, int portIndex, bool protectDeleting, bool verbose,
                    const std::atomic<bool>& stopRequested);

    void LogLine(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    int SelectedPort() const override { return portIndex_; }
    bool ProtectDeleting() const override { return protectDeleting_; }
    bool ProcessMessages() override;

private:
    std::ostream& out_;
    int portIndex_;
    bool protectDeleting_;
    bool verbose_;
    const std::atomic<bool>& stopRequested_;
};

} // namespace torvane
