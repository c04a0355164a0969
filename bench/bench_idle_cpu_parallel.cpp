// CPU time the server uses while it waits for a command over the parallel
// cable, the other end a simulated C64 that has nothing to say. The cable's
// waits poll the status register, so this shows how well they back off.
#include "link/Link.h"
#include "link/TickSource.h"
#include "link/parallel/IdleBackoff.h"
#include "packet/PacketLayer.h"
#include "server/Server.h"
#include "server/hostfs/HostFileSystem.h"
#include "support/MemoryPort.h"
#include "support/RecordingOperator.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

using namespace torvane;
using namespace torvane::test;

namespace {

constexpr auto Window = std::chrono::seconds(5);

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// What nothing but the backed-off pauses cost on this machine: the floor
// under the server's figure (waking up is dear in some virtual machines).
double PausesAlonePercent()
{
    const double cpuAtStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < Window)
        std::this_thread::sleep_for(std::chrono::microseconds(IdleBackoff::PauseUs));
    return 100.0 * (ProcessCpuSeconds() - cpuAtStart) / std::chrono::duration<double>(Window).count();
}

} // namespace

int main()
{
    RecordingOperator op;
    op.portIndex = 4; // LPT1
    MonotonicTickSource ticks;
    MemoryPortOpener opener;
    Link link(op, ticks, opener);
    PacketLayer packets(link);
    HostFileSystem files{std::filesystem::current_path().string(), DriveMap()};
    Server server(op.All(), link, packets, files);

    // From the first turn of the wait for a command, for a few seconds.
    std::chrono::steady_clock::time_point start;
    double cpuAtStart = 0;
    bool waiting = false;
    op.onMessages = [&] {
        if (op.log.empty() || op.log.back() != "Waiting for command from C64...")
            return;
        if (!waiting) {
            waiting = true;
            start = std::chrono::steady_clock::now();
            cpuAtStart = ProcessCpuSeconds();
        }
        op.stopRequested = std::chrono::steady_clock::now() - start >= Window;
    };
    server.Start();
    const double cpu = ProcessCpuSeconds() - cpuAtStart;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("idle server on the parallel cable: %.2f%% of one core while waiting for a command "
                "(target: under 2%%)\n",
                100.0 * cpu / seconds);
    std::printf("  pauses of %lld us alone, on this machine: %.2f%% of one core\n",
                static_cast<long long>(IdleBackoff::PauseUs), PausesAlonePercent());
    return 0;
}
