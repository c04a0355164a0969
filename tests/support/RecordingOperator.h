// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/MessagePump.h"
#include "server/ServerOperator.h"

#include <functional>
#include <string>
#include <vector>

namespace torvane::test {

// Records what the server shows and does every job a front end can have;
// `onMessages` runs at every message turn.
class RecordingOperator final : public OperatorLog,
                                public OperatorSettings,
                                public ProgressDisplay,
                                public ServingControls,
                                public MessagePump,
                                public OutcomeReasons {
public:
    void LogLine(const std::string& text) override { log.push_back(text); }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void SetProgressPosition(int position) override { progress.push_back(position); }
    // Keeps only the latest setting, whereas statuses and progress positions keep every call in
    // order.
    void SetProgressEnabled(bool enabled) override { progressEnabled = enabled; }
    // Counts the turn and runs onMessages first, so a test that sets stopRequested from that hook
    // has it returned in the same turn.
    bool ProcessMessages() override
    {
        ++messageTurns;
        if (onMessages)
            onMessages();
        return stopRequested;
    }
    int SelectedPort() const override { return portIndex; }
    bool ProtectDeleting() const override { return protectDeleting; }
    void SetStartEnabled(bool enabled) override { startEnabled = enabled; }
    void SetPortChoiceEnabled(bool enabled) override { portChoiceEnabled = enabled; }
    void CloseMainWindow() override { closed = true; }
    // Kept beside the line they explain: "line\n  reason".
    void ExplainLastLine(const std::string& reason) override
    {
        // With nothing logged yet, the reason follows an empty line, giving "\n  reason".
        reasons.push_back((log.empty() ? "" : log.back()) + "\n  " + reason);
    }

    // The whole operator, for a Server.
    ServerOperator All() { return ServerOperator{*this, *this, this, this, nullptr, this}; }

    std::vector<std::string> log;
    std::vector<std::string> statuses;
    std::vector<std::string> reasons;
    std::vector<int> progress;
    bool progressEnabled = false;
    int portIndex = 0;
    bool protectDeleting = true;
    bool startEnabled = true;
    bool portChoiceEnabled = true;
    bool closed = false;
    bool stopRequested = false;
    // Counts every ProcessMessages call, whether or not onMessages is set.
    long messageTurns = 0;
    // Optional; when empty, a message turn only counts and reports stopRequested.
    std::function<void()> onMessages;
};

} // namespace torvane::test
