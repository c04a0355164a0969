// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessFigures.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace torvane {

// Resident memory comes from the VmRSS line of /proc/<pid>/status and descriptors from counting
// /proc/<pid>/fd; a field stays -1 if its source cannot be read, as when the process is gone.
ProcessFigures FiguresOf(int pid)
{
    ProcessFigures figures;
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    std::ifstream status(proc / "status");
    // stol skips the spaces after "VmRSS:" and stops at the unit, so "VmRSS:   5120 kB" gives
    // 5120.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            figures.residentKiB = std::stol(line.substr(6));
    std::error_code error;
    int count = 0;
    // Any error while opening or stepping through the directory leaves the count unused, so a
    // half-counted listing is never reported.
    for (auto it = std::filesystem::directory_iterator(proc / "fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    if (!error)
        figures.openDescriptors = count;
    return figures;
}

} // namespace torvane
