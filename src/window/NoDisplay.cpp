// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/NoDisplay.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <iostream>
#include <vector>

namespace torvane {

namespace {

constexpr int NoDisplayStatus = 2;

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// The message handler is a plain function: what it needs lives here while
// a guard is up.
std::string guardedCommand;
std::vector<HeldMessage> heldMessages;

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, QByteArray(context.category), text});
        return;
    }
    // Qt aborts once this returns. Its first warning names the cause ("could
    // not connect to display :0"); the fatal text only says that it failed.
    const QString reason = heldMessages.empty() ? text.section(QLatin1Char('\n'), 0, 0) : heldMessages.front().text;
    ReportNoDisplay(guardedCommand, reason.toStdString());
    std::_Exit(NoDisplayStatus);
}

} // namespace

int ReportNoDisplay(const std::string& headlessCommand, const std::string& reason)
{
    std::cerr << "torvane: no display: run " << headlessCommand << " to serve without the window (" << reason << ")"
              << std::endl;
    return NoDisplayStatus;
}

PlatformFailureGuard::PlatformFailureGuard(std::string headlessCommand)
{
    guardedCommand = std::move(headlessCommand);
    heldMessages.clear();
    previous_ = qInstallMessageHandler(HoldOrFail);
}

PlatformFailureGuard::~PlatformFailureGuard()
{
    qInstallMessageHandler(previous_);
    for (const HeldMessage& message : heldMessages)
        previous_(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
    heldMessages.clear();
}

} // namespace torvane
