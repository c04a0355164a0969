// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/MessagePump.h"
#include "server/OperatorFanOut.h"
#include "server/ServerOperator.h"
#include "server/ServerStack.h"
#include "serverwindow/WindowEvents.h"
#include "window/RadioGroup.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace torvane {

// The server window. Start runs the server inside its click handler; the
// window stays live because every log line and every wait of the link
// processes pending events, so Quit and the close box can raise the abort.
//
// Never set WA_DeleteOnClose here: a close handled inside those nested
// events would destroy the window under its own running click handler.
class TMainForm final : public QWidget,
                        public OperatorLog,
                        public OperatorSettings,
                        public ProgressDisplay,
                        public ServingControls,
                        public MessagePump,
                        public OutcomeReasons {
    Q_OBJECT

public:
    // `watcher` (the web page) sees what the window shows, and follows
    // "Protect deleting".
    TMainForm(const ServerSettings& settings, int portIndex, ServerWatcher* watcher = nullptr);

    void LogLine(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    int SelectedPort() const override;
    bool ProtectDeleting() const override;
    void SetProgressPosition(int position) override;
    void SetProgressEnabled(bool enabled) override;
    void SetStartEnabled(bool enabled) override;
    void SetPortChoiceEnabled(bool enabled) override;
    void CloseMainWindow() override;
    // Handles the window's pending events, at most every
    // WindowEvents::MessageInterval; true once Quit or the close box asked
    // the server to stop.
    bool ProcessMessages() override;
    // Kept with the log line it explains, shown as that line's tooltip.
    void ExplainLastLine(const std::string& reason) override;
    // The tooltip of the log line under the pointer, where it has one.
    QString ReasonAt(const QPoint& viewportPosition) const;

    QPlainTextEdit* Memo1;
    QPushButton* btnQuit1;
    QPushButton* btnStart1;
    RadioGroup* rgPort;
    QProgressBar* ProgressBar1;
    QCheckBox* CheckBox1;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The banner names the served folder, the port buttons' tips the
    // devices behind them.
    void CreateControls(const ServerSettings& settings);
    void FormCreate();
    void FormClose(QCloseEvent* event);
    void btnQuit1Click();
    void btnStart1Click();
    void ShowErrorBox(const std::string& text);
    void FitOuterSize();

    ServerWatcher* watcher_;
    OperatorFanOut fanOut_;
    ServerStack stack_;
    WindowEvents events_;
};

} // namespace torvane
