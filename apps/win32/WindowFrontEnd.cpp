#include "../WindowFrontEnd.h"

#include "../ExitStatus.h"
#include "../TorvaneOptions.h"
#include "link/SystemError.h"

#include <filesystem>
#include <iostream>
#include <windows.h>

namespace torvane {

namespace {

// The window program has the same console and handles its events itself;
// this one only waits for it to end.
BOOL WINAPI LeaveToTheWindow(DWORD)
{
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
        std::cerr << "torvane: cannot open the window: " << program << ": " << SystemErrorText(int(GetLastError()))
                  << "; run " << HeadlessCommandLine(argc, argv) << " to serve without it" << std::endl;
        return RuntimeErrorStatus;
    }
    SetConsoleCtrlHandler(LeaveToTheWindow, TRUE);
    WaitForSingleObject(window.hProcess, INFINITE);
    DWORD status = RuntimeErrorStatus;
    GetExitCodeProcess(window.hProcess, &status);
    CloseHandle(window.hThread);
    CloseHandle(window.hProcess);
    return int(status);
}

} // namespace torvane
