// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace torvane {

// The server's view of whoever runs it, split by job so that a front end
// implements only what it has. The message pump is the link's (MessagePump).

// The log and the status text: every front end has them.
class OperatorLog {
public:
    virtual ~OperatorLog() = default;
    // Appends one line to the log. The server processes pending messages
    // right after it.
    virtual void LogLine(const std::string& text) = 0;
    // Sets the window caption and then the application title.
    virtual void ShowStatus(const std::string& text) = 0;
};

// The settings the server reads at the moment it needs them.
class OperatorSettings {
public:
    virtual ~OperatorSettings() = default;
    // Index into the port choice: 0-3 COM1-COM4, 4-5 LPT1-LPT2; read at Start.
    virtual int SelectedPort() const = 0;
    // "Protect deleting"; read at every delete.
    virtual bool ProtectDeleting() const = 0;
};

// A load's progress bar, where there is one.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetProgressEnabled(bool enabled) = 0;
};

// The controls a window locks while the server runs, where there are any.
class ServingControls {
public:
    virtual ~ServingControls() = default;
    virtual void SetStartEnabled(bool enabled) = 0;
    virtual void SetPortChoiceEnabled(bool enabled) = 0;
    // The server's last act: closing the main window ends the program.
    virtual void CloseMainWindow() = 0;
};

// Told of each load and save, where a front end sums them up for its user.
// It only watches: nothing of it reaches the cable or the log.
class TransferObserver {
public:
    enum class Direction { Load, Save };
    virtual ~TransferObserver() = default;
    // The file of a load is open, or the file of a save created; `name` as
    // the file system takes it.
    virtual void TransferOpened(Direction direction, const std::string& name) = 0;
    // After each block: `bytes` sent or stored so far, of `size` for a load
    // (0 for a save, whose size is known at its end). Only a front end that
    // shows a transfer as it goes needs it.
    virtual void TransferProgressed(uint64_t /*bytes*/, uint64_t /*size*/) {}
    // The transfer reached its ptEnd with `bytes` sent or stored. A
    // transfer that was cancelled or cut off is not finished.
    virtual void TransferFinished(uint64_t bytes) = 0;
};

// Told why an outcome the log shows came out as it did, in the system's
// words ("ro.prg not saved: Permission denied"), and what a scratch
// removed ("Deleted notes.bin"). The log lines stay as they are; a front
// end shows these beside them where its user can find them.
class OutcomeReasons {
public:
    virtual ~OutcomeReasons() = default;
    // About the line logged last.
    virtual void ExplainLastLine(const std::string& reason) = 0;
};

// What a front end hands the server; the jobs it lacks stay null.
struct ServerOperator {
    OperatorLog& log;
    OperatorSettings& settings;
    ProgressDisplay* progress = nullptr;
    ServingControls* controls = nullptr;
    TransferObserver* transfers = nullptr;
    OutcomeReasons* reasons = nullptr;
};

} // namespace torvane
