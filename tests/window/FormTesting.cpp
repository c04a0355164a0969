// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FormTesting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace torvane::test {

namespace {

// Polls `ready` every millisecond; runs `action` the first time it holds.
void WhenReady(QObject* context, std::function<bool()> ready, std::function<void()> action)
{
    // Parenting the timer to the form means it goes away with the form if the condition never
    // holds.
    auto* timer = new QTimer(context);
    timer->setInterval(1);
    // The timer is stopped and released before the action runs, so the action happens only once,
    // even if it opens a nested event loop in which the timer would otherwise fire again.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ready = std::move(ready), action = std::move(action)] {
        if (!ready())
            return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

} // namespace

QStringList ToQStringList(const Lines& lines)
{
    QStringList converted;
    for (const auto& line : lines)
        converted.append(ToQString(line));
    return converted;
}

QStringList PaneLines(const TMainForm& form)
{
    return form.Memo1->toPlainText().split(QLatin1Char('\n'));
}

QStringList LoggedLines(const TMainForm& form)
{
    // Drops the first BannerLineCount lines of the pane.
    return PaneLines(form).mid(BannerLineCount);
}

void WhenLogged(TMainForm& form, const QString& line, std::function<void()> action)
{
    WhenReady(
        &form, [&form, line] { return LoggedLines(form).contains(line); }, std::move(action));
}

void WhenMessageBox(TMainForm& form, std::function<void(QMessageBox&)> action)
{
    WhenReady(
        &form, [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
        [action = std::move(action)] { action(*qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); });
}

void PressCloseBox(TMainForm& form)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(form.windowHandle(), &close);
}

void RunUntilProgramEnds(const TMainForm& form)
{
    QTimer watchdog;
    // After 20 seconds the watchdog prints the log, then _Exit ends the process at once, skipping
    // destructors and exit handlers that a stuck thread could block.
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&form] {
        std::fprintf(stderr, "The program did not end: the test is stopped. Its log:\n%s\n",
                     qPrintable(LoggedLines(form).join(QLatin1Char('\n'))));
        std::_Exit(3);
    });
    watchdog.start(20000);
    // This returns once the application quits, as it does after Quit, and the watchdog then goes
    // with this scope.
    QApplication::exec();
}

} // namespace torvane::test
