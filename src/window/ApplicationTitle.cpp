// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ApplicationTitle.h"

#include "serverwindow/WindowTexts.h"

#include <QGuiApplication>

namespace torvane {

QString DefaultApplicationTitle(const QString& programFile)
{
    return QString::fromStdString(ProgramFileTitle(programFile.toStdString()));
}

// Qt's user-visible application name is the display name; until one is set
// it falls back to the application name, which holds the default title.
QString ApplicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

void SetApplicationTitle(const QString& title)
{
    QGuiApplication::setApplicationDisplayName(title);
}

} // namespace torvane
