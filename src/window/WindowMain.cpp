// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowMain.h"

#include "window/ApplicationTitle.h"
#include "window/NoDisplay.h"
#include "window/StopSignals.h"
#include "window/TMainForm.h"

#include <QApplication>
#include <QTimer>

#include <optional>

namespace torvane {

int RunWindow(int& argc, char** argv, const WindowOptions& options)
{
    // The window is laid out in device pixels and is not rescaled.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // This is checked before QApplication is built, so a plainly missing display gets the headless
    // hint without Qt starting at all.
    if (const std::string reason = MissingDisplayReason(); !reason.empty())
        return ReportNoDisplay(options.headlessCommand, reason);
    // The guard covers only the QApplication constructor, where the platform plugin starts.
    // Resetting it restores the previous message handler and passes on the messages held
    // meanwhile.
    std::optional<PlatformFailureGuard> platformGuard(std::in_place, options.headlessCommand);
    QApplication app(argc, argv);
    platformGuard.reset();
    QApplication::setApplicationName(DefaultApplicationTitle(QApplication::applicationFilePath()));

    TMainForm mainForm(options.settings, options.portIndex, options.watcher);
    for (const std::string& notice : options.notices)
        mainForm.LogLine(notice);
    CloseOnStopSignals(mainForm);
    mainForm.show();
    // Queued with no delay, the click runs inside the loop that exec starts, once the window is
    // shown.
    if (options.start)
        QTimer::singleShot(0, mainForm.btnStart1, &QPushButton::click);
    return QApplication::exec();
}

} // namespace torvane
