// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/MessagePump.h"
#include "link/PortChoice.h"
#include "server/ServerOperator.h"
#include "server/ServerStack.h"
#include "serverwindow/WindowEvents.h"

#include <array>
#include <map>
#include <string>

#include <windows.h>

#include <commctrl.h>

namespace torvane {

// The server window drawn with Windows' own controls: the same controls,
// texts and behaviour as the Qt window (src/window), from the same
// toolkit-free parts (src/serverwindow). Start runs the server inside its
// click handler; the window stays live because every log line and every
// wait of the link turns the message pump, so Quit and the close box can
// raise the abort.
class WinMainForm final : public OperatorLog,
                          public OperatorSettings,
                          public ProgressDisplay,
                          public ServingControls,
                          public MessagePump,
                          public OutcomeReasons {
public:
    // Creates the window, not yet shown. `programFile` gives the
    // application title until the first status.
    WinMainForm(const ServerSettings& settings, int portIndex, const std::string& programFile);
    ~WinMainForm() override;
    WinMainForm(const WinMainForm&) = delete;
    WinMainForm& operator=(const WinMainForm&) = delete;

    // Shows the window with the focus in the log.
    void Show();
    // Handles the thread's messages until the window is gone.
    void Run();

    void LogLine(const std::string& text) override;
    // The application title (the taskbar entry's text) and the caption.
    void ShowStatus(const std::string& text) override;
    int SelectedPort() const override;
    bool ProtectDeleting() const override;
    void SetProgressPosition(int position) override;
    void SetProgressEnabled(bool enabled) override;
    void SetStartEnabled(bool enabled) override;
    void SetPortChoiceEnabled(bool enabled) override;
    void CloseMainWindow() override;
    // Handles the thread's pending messages, at most every
    // WindowEvents::MessageInterval; true once Quit or the close box asked
    // the server to stop.
    bool ProcessMessages() override;
    // Kept with the log line it explains, shown as that line's tip.
    void ExplainLastLine(const std::string& reason) override;
    // The tip of the log line at `point` (in the log pane's client
    // coordinates), where it has one.
    std::string ReasonAt(POINT point) const;

    // The error box's caption.
    const std::string& ApplicationTitle() const { return applicationTitle_; }

    // Null once the window is gone.
    HWND Form = nullptr;
    HWND Memo1 = nullptr;
    HWND btnQuit1 = nullptr;
    HWND btnStart1 = nullptr;
    // The port choice: its frame and its items, in the order of PortNames.
    HWND rgPort = nullptr;
    std::array<HWND, PortNames.size()> rgPortItems{};
    HWND ProgressBar1 = nullptr;
    HWND CheckBox1 = nullptr;
    // The port items' tips.
    HWND Tips = nullptr;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls(const ServerSettings& settings, int portIndex);
    // Handles a message taken from the queue, the dialog keys (Tab, the
    // arrows, Space) as a dialog box does.
    void Dispatch(MSG& message);
    void FormClose();
    void btnQuit1Click();
    void btnStart1Click();
    void ShowErrorBox(const std::string& text);
    // The log pane's tip asks for its text when the pointer rests on it.
    void FillLogTip(NMTTDISPINFOA& request);
    static LRESULT CALLBACK LogPaneProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR form);

    ServerStack stack_;
    WindowEvents events_;
    HFONT font_ = nullptr;
    std::string applicationTitle_;
    // The reasons of the log lines that have one, by the line's index in
    // the pane; the line the pointer was on when the tip last asked, and
    // the text the tip was given.
    std::map<int, std::string> reasons_;
    int tipLine_ = -1;
    std::string tipText_;
};

} // namespace torvane
