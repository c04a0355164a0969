// SPDX-License-Identifier: GPL-3.0-or-later
#include "../WindowFrontEnd.h"

#include "../ExitStatus.h"
#include "../TorvaneOptions.h"

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>

namespace torvane {

// The window program takes this process over, so that a service manager or
// a shell sees one process throughout. It lies beside this program in a
// build folder, and at TORVANE_WINDOW_PROGRAM_DIR relative to it once
// installed; nothing else is tried, the working folder least of all.
int RunWindowFrontEnd(int argc, char** argv)
{
    std::filesystem::path program = "/proc/self/exe";
    std::error_code error;
    const std::filesystem::path here = std::filesystem::read_symlink(program, error).parent_path();
    if (!error) {
        for (const auto& candidate :
             {here / "torvane-window", (here / TORVANE_WINDOW_PROGRAM_DIR / "torvane-window").lexically_normal()}) {
            program = candidate;
            ::execv(program.c_str(), argv);
            if (errno != ENOENT)
                break;
        }
        error.assign(errno, std::generic_category());
    }
    std::cerr << "torvane: cannot open the window: " << program.string() << ": " << error.message() << "; run "
              << HeadlessCommandLine(argc, argv) << " to serve without it" << std::endl;
    return RuntimeErrorStatus;
}

} // namespace torvane
