// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessStats.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace torvane::bench {

double CpuSeconds(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // Fields 14 and 15 (utime, stime), counted from the state after the name.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::stol(field);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

namespace {

// A "Name:  N kB" line of /proc/PID/status, in MiB.
double StatusMiB(int pid, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        if (key == name + ":") {
            double kib = 0;
            in >> kib;
            return kib / 1024.0;
        }
        std::getline(in, key);
    }
    return 0;
}

} // namespace

double PeakResidentMiB(int pid)
{
    return StatusMiB(pid, "VmHWM");
}

double ResidentAnonymousMiB(int pid)
{
    return StatusMiB(pid, "RssAnon");
}

} // namespace torvane::bench
