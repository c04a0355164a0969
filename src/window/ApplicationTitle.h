#pragma once

#include <QString>

namespace torvane {

// The application title: the text of the program's taskbar entry, and the
// caption of the error box. Until the first status it is the program
// file's name without its extension, first letter as in the file name and
// the rest in lower case ("/opt/TORVANE.bin" -> "Torvane").
QString DefaultApplicationTitle(const QString& programFile);

QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

} // namespace torvane
