// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-window-probe.exe: what the tests under Wine see of a running
// torvane-window.exe from outside, as a user sees it.
//   log        prints the lines logged after the banner
//   wait LINE  waits up to 30 s for LINE among them; exit 1 if it does not come
//   quit       clicks Quit
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

constexpr int BannerLineCount = 6;

HWND Form()
{
    return FindWindowA("TorvaneMainForm", nullptr);
}

std::vector<std::string> LoggedLines()
{
    const HWND pane = FindWindowExA(Form(), nullptr, "Edit", nullptr);
    if (!pane)
        return {};
    std::string text(size_t(SendMessageA(pane, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    text.resize(size_t(SendMessageA(pane, WM_GETTEXT, text.size(), LPARAM(text.data()))));
    std::vector<std::string> lines;
    for (size_t from = 0, end; from <= text.size(); from = end + 2) {
        end = text.find("\r\n", from);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(from, end - from));
    }
    return lines.size() > BannerLineCount ? std::vector<std::string>(lines.begin() + BannerLineCount, lines.end())
                                          : std::vector<std::string>{};
}

bool Logged(const std::string& line)
{
    for (const std::string& logged : LoggedLines())
        if (logged == line)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "log") {
        for (const std::string& line : LoggedLines())
            std::printf("%s\n", line.c_str());
        return 0;
    }
    if (verb == "wait" && argc == 3) {
        for (int turn = 0; turn < 300; ++turn, Sleep(100))
            if (Logged(argv[2]))
                return 0;
        return 1;
    }
    if (verb == "quit") {
        const HWND quit = FindWindowExA(Form(), nullptr, "Button", "Quit");
        return quit && PostMessageA(quit, BM_CLICK, 0, 0) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: torvane-window-probe log | wait LINE | quit\n");
    return 2;
}
