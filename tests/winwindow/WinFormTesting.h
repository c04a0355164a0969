// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Peer.h"
#include "winwindow/WinMainForm.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace torvane::test {

// Driving the Windows window in-process as a user would, by messages.

// The log pane starts with the six banner lines.
inline constexpr int BannerLineCount = 6;

// A window's or control's text.
std::string TextOf(HWND window);
std::vector<std::string> PaneLines(const WinMainForm& form);
// The lines logged after the banner.
std::vector<std::string> LoggedLines(const WinMainForm& form);

// A click of the mouse: a disabled control takes none.
void Click(HWND control);
// Clicked once the window handles its messages.
void ClickLater(HWND control);
// The close box of the window's frame.
void PressCloseBox(const WinMainForm& form);

// Runs `action` once, from inside the message handling, as soon as
// `ready` holds (asked every millisecond).
void WhenReady(std::function<bool()> ready, std::function<void()> action);
void WhenLogged(const WinMainForm& form, const std::string& line, std::function<void()> action);
// Runs `action` at once, inside the log line's own handling, whenever the
// log pane's text changes.
void OnLogChange(const WinMainForm& form, std::function<void()> action);
// Runs `action` once a message box that `form` owns is up, with the box.
void WhenMessageBox(const WinMainForm& form, std::function<void(HWND box)> action);
// The box's message, and its OK button.
std::string BoxText(HWND box);
void PressOk(HWND box);

// Handles the thread's messages until the window is gone, as the program
// does; the lines it had logged when it went. A test whose program never
// ends is stopped with its log. What was still waiting to run is
// forgotten.
std::vector<std::string> RunUntilProgramEnds(WinMainForm& form);

// The C64 at the other end of the cable from the window's COM1, on COM2
// (tools/test-windows.sh wires the two): runs `session` on a thread of its
// own, from a quiet line.
class C64OnCom2 {
public:
    explicit C64OnCom2(std::function<void(Peer&)> session);
    ~C64OnCom2();
    C64OnCom2(const C64OnCom2&) = delete;
    C64OnCom2& operator=(const C64OnCom2&) = delete;

private:
    std::thread thread_;
};

} // namespace torvane::test
