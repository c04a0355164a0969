// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/SessionLog.h"
#include "window/TMainForm.h"

#include <QMessageBox>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string_view>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace torvane::test {

// The core's texts as the window shows them.
inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
QStringList ToQStringList(const Lines& lines);

// The log pane starts with the six banner lines.
inline constexpr int BannerLineCount = 6;

QStringList PaneLines(const TMainForm& form);
// The lines logged after the banner.
QStringList LoggedLines(const TMainForm& form);

// Runs `action` once, from inside the event processing, as soon as `line`
// has been logged.
void WhenLogged(TMainForm& form, const QString& line, std::function<void()> action);
// Runs `action` once, from inside the event processing, as soon as a
// message box is up as the modal window.
void WhenMessageBox(TMainForm& form, std::function<void(QMessageBox&)> action);
// The close box of the window's frame.
void PressCloseBox(TMainForm& form);

// Runs the application's event loop until the program would end; a test
// whose program never ends is stopped with its log.
void RunUntilProgramEnds(const TMainForm& form);

} // namespace torvane::test
