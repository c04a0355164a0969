// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/StopSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace torvane {

namespace {

// A signal handler may only write; the window reads at its next event turn.
int signalPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char signalled = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &signalled, 1);
}

} // namespace

void CloseOnStopSignals(QWidget& window)
{
    // Without a pipe the signals keep their default action.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char drained[16];
        while (::read(signalPipe[0], drained, sizeof drained) > 0) {}
        window.close();
    });
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a wait on the device ends at once
    for (const int stopSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(stopSignal, &action, nullptr);
}

} // namespace torvane
