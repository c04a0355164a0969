// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace torvane {

struct ServerStack;

// What the server window does with Start, Quit, the close box and the
// server's own end, whichever toolkit draws it: a front end hands each of
// them here and does what the answer says. The server runs inside Start,
// and every turn of the front end's message pump may bring Quit or a close
// request meanwhile.
class WindowEvents {
public:
    // Start pressed: serves until the server ends. The error box's text
    // when an error ended it; the controls then stay as the error left them.
    std::optional<std::string> Start(ServerStack& stack);
    // Quit pressed: true when the window is to close now, as nothing runs
    // (Start is enabled); otherwise the running server is asked to stop.
    bool QuitPressed(bool startEnabled);
    // Any close of the window (the close box, Alt+F4, Quit, the server's
    // end): true when it may close now. While the server runs it only asks
    // the server to stop; the server logs " terminated!" and closes the
    // window itself.
    bool CloseRequested();
    // The server has ended and closes the main window: that close goes
    // through.
    void ServerClosing() { serving_ = false; }
    // True once Quit or a close asked the server to stop.
    bool StopRequested() const { return stopRequested_; }

    // The message pump's turn: runs `handlePending` (the toolkit's
    // handling of pending events) unless it ran less than MessageInterval
    // ago; true once the server is asked to stop. The link's waits turn the
    // pump once per byte: handling events that often would bound a
    // transfer, while a user cannot tell 10 ms.
    bool ProcessMessages(const std::function<void()>& handlePending);
    static constexpr std::chrono::milliseconds MessageInterval{10};

private:
    bool stopRequested_ = false;
    // True while the server loop runs.
    bool serving_ = false;
    // When the pending events were last handled.
    std::optional<std::chrono::steady_clock::time_point> handled_;
};

} // namespace torvane
