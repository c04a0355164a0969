#pragma once

#include <string>

namespace torvane {

// What the server needs from whoever runs it: the window, the console front
// end, or a test. Everything runs on one thread; ProcessMessages is where a
// front end handles its pending events (Quit, the close box, a signal).
class Operator {
public:
    virtual ~Operator() = default;

    // Appends one line to the log, then processes pending messages.
    virtual void LogLine(const std::string& text) = 0;
    // Sets the window caption and then the application title.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetProgressEnabled(bool enabled) = 0;
    virtual void ProcessMessages() = 0;

    // Index into the port choice: 0-3 COM1-COM4, 4-5 LPT1-LPT2.
    virtual int SelectedPort() const = 0;
    virtual bool ProtectDeleting() const = 0;

    virtual void SetStartEnabled(bool enabled) = 0;
    virtual void SetPortChoiceEnabled(bool enabled) = 0;
    // The server's last act: closing the main window ends the program.
    virtual void CloseMainWindow() = 0;
};

} // namespace torvane
