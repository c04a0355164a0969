// CPU time the headless server uses while it waits for a command.
#include "support/ChildProcess.h"
#include "cable/Pty.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// User plus system time of a process, in clock ticks.
long CpuTicks(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // Field 2, the command name, is in parentheses and may hold spaces or ')'. Parsing therefore
    // starts two characters past the last ')', at field 3.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        // Fields 14 and 15 are utime and stime in clock ticks, as in proc(5).
        if (i == 14)
            utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

} // namespace

int main()
{
    Pty pty;
    ChildProcess server({TORVANE_BIN, "--headless", "--device", "COM1=" + pty.slavePath()});
    // Timing starts only once the server prints its waiting line, so its start-up work is not
    // counted.
    if (!server.WaitForOutput("Waiting for command from C64...")) {
        std::fprintf(stderr, "bench_idle_cpu: the server did not start\n%s", server.Errors().c_str());
        return 1;
    }
    constexpr auto window = std::chrono::seconds(5);
    const long before = CpuTicks(server.Pid());
    std::this_thread::sleep_for(window);
    const long used = CpuTicks(server.Pid()) - before;
    // Ticks divided by _SC_CLK_TCK give CPU seconds, which are then spread over the window. For
    // example, 5 ticks at 100 per second is 0.05 s over 5 s, which is 1%.
    const double percent = 100.0 * double(used) / double(sysconf(_SC_CLK_TCK)) / double(window.count());
    std::printf("idle server: %.2f%% of one core while waiting for a command (target: under 1%%)\n", percent);
    // The exit status is always 0: the figure is printed, not checked against its target.
    return 0;
}
