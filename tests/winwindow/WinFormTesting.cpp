// SPDX-License-Identifier: GPL-3.0-or-later
#include "winwindow/WinFormTesting.h"

#include "link/TickSource.h"
#include "link/serial/SerialDevice.h"

#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <list>
#include <sstream>

namespace torvane::test {

namespace {

// One queued test step: a readiness check and the action to run once it holds.
struct Pending {
    std::function<bool()> ready;
    std::function<void()> action;
};

// Shared by every window on the thread and served by a single thread timer.
std::list<Pending> pending;

// The action may run a message loop of its own (Start runs the server), in
// which this is called again: it is taken off the list first.
void CALLBACK RunWhatIsReady(HWND, UINT, UINT_PTR, DWORD)
{
    // At most one ready action runs per tick. Others wait for the next tick, and the loop returns
    // right after the action because the action may have changed the list.
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->ready()) {
            const std::function<void()> action = std::move(it->action);
            pending.erase(it);
            action();
            return;
        }
    }
}

// The window whose run is being watched. Set by RunUntilProgramEnds for the two callbacks below.
const WinMainForm* watched = nullptr;

void CALLBACK StopTheTest(HWND, UINT, UINT_PTR, DWORD)
{
    std::string log;
    for (const std::string& line : LoggedLines(*watched))
        log += line + "\n";
    std::fprintf(stderr, "The program did not end: the test is stopped. Its log:\n%s\n", log.c_str());
    // Ends the process without unwinding, because the loop that never returned is still on the
    // stack. Exit code 3 tells this stop apart from other failures.
    std::_Exit(3);
}

// The log pane is read as its window goes, before its controls do.
LRESULT CALLBACK KeepLastLog(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR lines)
{
    if (message == WM_DESTROY)
        *reinterpret_cast<std::vector<std::string>*>(lines) = LoggedLines(*watched);
    return DefSubclassProc(window, message, wParam, lParam);
}

HWND BoxOf(const WinMainForm& form)
{
    struct Search {
        HWND owner;
        HWND box = nullptr;
    } search{form.Form};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            auto& search = *reinterpret_cast<Search*>(found);
            char name[16] = {};
            GetClassNameA(window, name, sizeof name);
            // Message boxes use the standard dialog class. Only a visible one owned by the form
            // counts, and the enumeration stops at the first match.
            if (std::string(name) == "#32770" && GetWindow(window, GW_OWNER) == search.owner && IsWindowVisible(window))
                search.box = window;
            return search.box ? FALSE : TRUE;
        },
        LPARAM(&search));
    return search.box;
}

} // namespace

std::string TextOf(HWND window)
{
    // One extra character for the terminator. The string is then cut to the count actually copied.
    std::string text(size_t(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(size_t(GetWindowTextA(window, text.data(), int(text.size()))));
    return text;
}

std::vector<std::string> PaneLines(const WinMainForm& form)
{
    std::vector<std::string> lines;
    std::istringstream text(TextOf(form.Memo1));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
    // A trailing newline stands for an empty last line that getline does not yield. For example,
    // "a\r\nb\r\n" gives "a", "b" and "".
    if (TextOf(form.Memo1).ends_with('\n'))
        lines.push_back("");
    return lines;
}

std::vector<std::string> LoggedLines(const WinMainForm& form)
{
    const std::vector<std::string> lines = PaneLines(form);
    // Skips the banner. A pane with fewer lines than the banner gives an empty list.
    return {lines.begin() + std::min<size_t>(BannerLineCount, lines.size()), lines.end()};
}

void Click(HWND control)
{
    if (IsWindowEnabled(control))
        SendMessageA(control, BM_CLICK, 0, 0);
}

void ClickLater(HWND control)
{
    WhenReady([] { return true; }, [control] { Click(control); });
}

void PressCloseBox(const WinMainForm& form)
{
    SendMessageA(form.Form, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void WhenReady(std::function<bool()> ready, std::function<void()> action)
{
    // A single 1 ms timer is made on first use and never killed. With no window it fires through
    // whatever loop is handling the thread's messages, so actions run only while one is.
    static const UINT_PTR timer = SetTimer(nullptr, 0, 1, RunWhatIsReady);
    (void)timer;
    pending.push_back({std::move(ready), std::move(action)});
}

void WhenLogged(const WinMainForm& form, const std::string& line, std::function<void()> action)
{
    WhenReady(
        [&form, line] {
            const std::vector<std::string> logged = LoggedLines(form);
            return std::find(logged.begin(), logged.end(), line) != logged.end();
        },
        std::move(action));
}

void OnLogChange(const WinMainForm& form, std::function<void()> action)
{
    // A static list keeps each function alive and at a fixed address while more are added. That
    // address also serves as the subclass id, so each registration is a subclass of its own.
    static std::list<std::function<void()>> actions;
    actions.push_back(std::move(action));
    SetWindowSubclass(
        form.Form,
        [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR action) -> LRESULT {
            // The edit reports its changes to the parent as WM_COMMAND. Any control's EN_CHANGE
            // triggers the action.
            if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
                (*reinterpret_cast<std::function<void()>*>(action))();
            return DefSubclassProc(window, message, wParam, lParam);
        },
        UINT_PTR(&actions.back()), DWORD_PTR(&actions.back()));
}

void WhenMessageBox(const WinMainForm& form, std::function<void(HWND box)> action)
{
    // The box is looked up again when the action runs, because the readiness check keeps nothing.
    WhenReady([&form] { return BoxOf(form) != nullptr; }, [&form, action] { action(BoxOf(form)); });
}

std::string BoxText(HWND box)
{
    // The message is the static control with a text; the icon's has none.
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassNameA(child, name, sizeof name);
        if (_stricmp(name, "Static") == 0)
            text += TextOf(child);
    }
    return text;
}

void PressOk(HWND box)
{
    SendMessageA(box, WM_COMMAND, IDOK, 0);
}

std::vector<std::string> RunUntilProgramEnds(WinMainForm& form)
{
    watched = &form;
    // A program still running after 20 s is stopped with its log printed.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 20000, StopTheTest);
    std::vector<std::string> lastLogged;
    SetWindowSubclass(form.Form, KeepLastLog, 0, DWORD_PTR(&lastLogged));
    form.Run();
    KillTimer(nullptr, watchdog);
    // Leftover actions, such as a self-re-queuing watcher, would otherwise run in a later loop
    // with references that no longer exist.
    pending.clear();
    return lastLogged;
}

C64OnCom2::C64OnCom2(std::function<void(Peer&)> session)
    : thread_([session = std::move(session)] {
          MonotonicTickSource ticks;
          const std::unique_ptr<Device> port = OpenSerialDevice("COM2");
          if (!port) {
              ADD_FAILURE() << "COM2 cannot be opened: is it wired to COM1 (tools/test-windows.sh)?";
              return;
          }
          Peer peer(*port, ticks);
          // Starts from a quiet line by dropping whatever is already waiting on the port.
          peer.DiscardInput();
          session(peer);
      })
{
}

C64OnCom2::~C64OnCom2()
{
    // Blocks until the session returns, so a session that never ends holds up destruction.
    thread_.join();
}

} // namespace torvane::test
