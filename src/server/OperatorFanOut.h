// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ServerOperator.h"
#include "server/ServerWatcher.h"

namespace torvane {

// The front end's operator with a watcher beside it: every line, status,
// bar position, transfer and reason goes to the front end first, then to
// the watcher. Settings and controls stay the front end's alone.
class OperatorFanOut final : public OperatorLog,
                             public ProgressDisplay,
                             public TransferObserver,
                             public OutcomeReasons {
public:
    // Without a watcher, Combined() is the front end's operator as it is.
    OperatorFanOut(const ServerOperator& frontEnd, ServerWatcher* watcher);

    // What the server is handed.
    ServerOperator Combined();

    void LogLine(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    void SetProgressPosition(int position) override;
    void SetProgressEnabled(bool enabled) override;
    void TransferOpened(Direction direction, const std::string& name) override;
    void TransferProgressed(uint64_t bytes, uint64_t size) override;
    void TransferFinished(uint64_t bytes) override;
    void ExplainLastLine(const std::string& reason) override;

private:
    ServerOperator frontEnd_;
    ServerWatcher* watcher_;
};

} // namespace torvane
