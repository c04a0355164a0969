// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace torvane {

// The application title: the text of the program's taskbar entry, and the
// caption of the error box. Until the first status it is the program
// file's title (ProgramFileTitle).
QString DefaultApplicationTitle(const QString& programFile);

QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

} // namespace torvane
