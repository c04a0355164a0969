// SPDX-License-Identifier: GPL-3.0-or-later
#include "../WindowFrontEnd.h"

#include "../ExitStatus.h"
#include "../TorvaneOptions.h"
#include "link/SystemError.h"

#include <filesystem>
#include <iostream>
#include <windows.h>

namespace torvane {

namespace {

// The window program's thread, whose window a stop request closes.
DWORD windowThread = 0;

BOOL CALLBACK CloseShownWindow(HWND window, LPARAM)
{
    if (IsWindowVisible(window))
        PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// Ctrl+C, Ctrl+Break and closing the console close the window as its close
// box does, so that the program ends as Quit ends it: the server stops and
// the port is given back as it was found. Runs on a thread of its own,
// which the system starts for the event.
BOOL WINAPI CloseTheWindow(DWORD event)
{
    EnumThreadWindows(windowThread, CloseShownWindow, 0);
    // Once this returns from a close, log-off or shut-down event the system
    // ends this program: wait here for the window program to end, which
    // ends this one with its status.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

std::filesystem::path ThisProgram()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

} // namespace

// Windows replaces no process: torvane-window.exe, beside this program,
// runs with this command line as the user typed it, and its exit status
// becomes this one's.
int RunWindowFrontEnd(int argc, char** argv)
{
    const std::string program = (ThisProgram().parent_path() / "torvane-window.exe").string();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION window{};
    if (!CreateProcessA(program.c_str(), GetCommandLineA(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &window)) {
        // Taken at once: writing to the console sets the last error again.
        const int error = int(GetLastError());
        std::cerr << "torvane: cannot open the window: " << program << ": " << SystemErrorText(error) << "; run "
                  << HeadlessCommandLine(argc, argv) << " to serve without it" << std::endl;
        return RuntimeErrorStatus;
    }
    windowThread = window.dwThreadId;
    SetConsoleCtrlHandler(CloseTheWindow, TRUE);
    WaitForSingleObject(window.hProcess, INFINITE);
    DWORD status = RuntimeErrorStatus;
    GetExitCodeProcess(window.hProcess, &status);
    CloseHandle(window.hThread);
    CloseHandle(window.hProcess);
    return int(status);
}

} // namespace torvane
