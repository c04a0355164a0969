// SPDX-License-Identifier: GPL-3.0-or-later
// CPU time the server uses while it waits for a command over the parallel
// cable, the other end a simulated C64 that has nothing to say. The cable's
// waits poll the status register, so this shows how well they back off:
// short pauses in the wait's first second, long ones after it.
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

using Clock = std::chrono::steady_clock;

constexpr auto FirstSecond = std::chrono::milliseconds(IdleBackoff::IdleAfterMs);
constexpr auto Window = std::chrono::seconds(10);

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A stretch of time and the process's CPU time over it.
struct Span {
    Clock::time_point start;
    double cpuAtStart = 0;
    double percent = 0;

    void Begin()
    {
        start = Clock::now();
        cpuAtStart = ProcessCpuSeconds();
    }
    void End()
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        percent = 100.0 * (ProcessCpuSeconds() - cpuAtStart) / seconds;
    }
};

// What nothing but the long pauses cost on this machine: the floor under
// the server's figure (waking up is dear in some virtual machines).
double LongPausesAlonePercent()
{
    Span span;
    span.Begin();
    while (Clock::now() - span.start < Window)
        std::this_thread::sleep_for(std::chrono::milliseconds(IdleBackoff::LongPauseMs));
    span.End();
    return span.percent;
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

    // From the first turn of the wait for a command: its first second,
    // then a window of idle.
    Span firstSecond, idle;
    enum { NotYet, First, Idle } phase = NotYet;
    op.onMessages = [&] {
        if (op.log.empty() || op.log.back() != "Waiting for command from C64...")
            return;
        if (phase == NotYet) {
            firstSecond.Begin();
            phase = First;
        } else if (phase == First && Clock::now() - firstSecond.start >= FirstSecond) {
            firstSecond.End();
            idle.Begin();
            phase = Idle;
        } else if (phase == Idle && Clock::now() - idle.start >= Window) {
            idle.End();
            op.stopRequested = true;
        }
    };
    server.Start();

    std::printf("idle server on the parallel cable: %.2f%% of one core while waiting for a command, "
                "from a second into the wait (target: under 0.5%%)\n",
                idle.percent);
    std::printf("  the wait's first second, with pauses of %u ms: %.2f%% of one core\n",
                unsigned(IdleBackoff::ShortPauseMs), firstSecond.percent);
    std::printf("  pauses of %u ms alone, on this machine: %.2f%% of one core\n", unsigned(IdleBackoff::LongPauseMs),
                LongPausesAlonePercent());
    return 0;
}
