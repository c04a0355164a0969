#include "window/ApplicationTitle.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace torvane {

QString DefaultApplicationTitle(const QString& programFile)
{
    const QString name = QFileInfo(programFile).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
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
