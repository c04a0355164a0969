// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/StopSignals.h"

#include <QMetaObject>
#include <QWidget>

#include <windows.h>

namespace torvane {

namespace {

QWidget* stoppedWindow = nullptr;

// Runs on a thread of its own, which the system starts for the event: the
// window is closed from its own thread, at its next event turn.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    QMetaObject::invokeMethod(stoppedWindow, "close", Qt::QueuedConnection);
    // Once this returns from a close, log-off or shut-down event the system
    // ends the process: wait here for the window to end it.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

} // namespace

// Ctrl+C, Ctrl+Break and closing the console the window was started from.
void CloseOnStopSignals(QWidget& window)
{
    stoppedWindow = &window;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    QObject::connect(&window, &QObject::destroyed, [] { SetConsoleCtrlHandler(OnConsoleEvent, FALSE); });
}

} // namespace torvane
