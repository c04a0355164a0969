// SPDX-License-Identifier: GPL-3.0-or-later
// How fast and how cheaply the real server moves data, each figure beside
// its target and the floor it is measured against. Prints; never fails.
#include "LargeFolders.h"
#include "MinimalResponder.h"
#include "ProcessStats.h"
#include "ServerUnderTest.h"

#include "cable/CableSimulator.h"
#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "link/serial/SerialDevice.h"
#include "peer/PeerTransfers.h"
#include "support/TempDir.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sched.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace torvane;
using namespace torvane::bench;
using Clock = std::chrono::steady_clock;

namespace {

// 255 payload bytes travel in 259 on the wire, asked for by a 3-byte ptOk.
constexpr double LineBytesPerSecond = 11520.0;
// About 11212 bytes a second: the line rate scaled by the 255 payload bytes in each 262 that one
// block costs, its own 259 plus the 3 of the ptOk.
constexpr double Ceiling = LineBytesPerSecond * 255.0 / 262.0;

// One printed row; floor stays empty where nothing is measured against.
struct Row {
    std::string figure;
    std::string measured;
    std::string target;
    std::string floor;
};

// Filled by the Add...Rows functions in the order they run, and printed once by Print.
std::vector<Row> table;

// Output is cut at 63 characters; every format used here yields far less.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

std::vector<uint8_t> NameOf(const std::string& name)
{
    return {name.begin(), name.end()};
}

// Writes `size` bytes of a fixed pattern in 64 KiB blocks, the last one cut short, e.g. 100000
// bytes as 65536 then 34464; size 0 leaves an empty file.
void WriteFile(const std::filesystem::path& path, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(65536);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = char(i * 7 + i / 251);
    for (size_t left = size; left > 0;) {
        const size_t n = std::min(left, block.size());
        out.write(block.data(), std::streamsize(n));
        left -= n;
    }
}

// Bytes a second of a whole load or save, request to end; 0 when it failed.
double LoadRate(Peer& peer, const std::string& name)
{
    const auto start = Clock::now();
    // The received data is dropped; the time covers the whole transfer, request and end included,
    // so a slow start lowers the rate.
    const auto result = PeerTransfers(peer).Load(NameOf(name), [](std::span<const uint8_t>) {});
    return result.outcome == TransferOutcome::Done ? double(result.bytes) / Seconds(Clock::now() - start) : 0;
}

double SaveRate(Peer& peer, const std::string& name, size_t size)
{
    size_t left = size;
    const auto start = Clock::now();
    // left counts down, so the blocks handed over add up to exactly `size` bytes of 0x5A; after
    // that the callback returns 0.
    const auto result = PeerTransfers(peer).Save(NameOf(name), [&left](std::span<uint8_t> block) {
        const size_t n = std::min(left, block.size());
        std::fill_n(block.begin(), n, uint8_t(0x5A));
        left -= n;
        return n;
    });
    return result.outcome == TransferOutcome::Done ? double(result.bytes) / Seconds(Clock::now() - start) : 0;
}

struct Turnaround {
    double median = 0, p90 = 0, p99 = 0; // microseconds
};

// The C64's last byte of ptOk to the first byte of the next data packet,
// over a load of `blocks` full blocks.
Turnaround MeasureTurnaround(Peer& peer, const std::string& name, int blocks)
{
    std::vector<double> samples;
    PeerPacket packet;
    if (!peer.OpenTransaction())
        return {};
    // The load is begun by hand, not through PeerTransfers, so that each ptOk can be timed from
    // the moment it was written.
    peer.SendPacket(ptLoad, NameOf(name));
    if (peer.ReceivePacket(packet) != PeerReceive::Ok || packet.type != ptOk)
        return {};
    // Encoded once, so the timed loop sends the same three bytes without encoding them each time.
    const auto ok = Peer::Encode(ptOk, {});
    for (int i = 0; i < blocks; ++i) {
        peer.SendRaw(ok);
        // Taken after SendRaw returns, so the time runs from the last byte written to the first
        // byte back.
        const auto sent = Clock::now();
        uint8_t first = 0;
        if (!peer.ReceiveByte(first, 5000))
            return {};
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        uint8_t length = 0, rest = 0;
        peer.ReceiveByte(length, 1000);
        // After type and length come the header CRC and, when there is a payload, its bytes and
        // CRC: a full block of 255 reads 257 more.
        for (unsigned k = 0; k < 1u + (length > 0 ? length + 1u : 0u); ++k)
            peer.ReceiveByte(rest, 1000);
    }
    // The load is left with a cancel instead of being read to its end, so the next measurement
    // starts a fresh transaction.
    peer.SendStatus(ptCancel);
    std::sort(samples.begin(), samples.end());
    // Index floor(q × n), clamped to the last sample: with 2000 samples the median is
    // samples[1000], the 90th samples[1800] and the 99th samples[1980].
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, size_t(q * double(samples.size())))]; };
    return {at(0.5), at(0.9), at(0.99)};
}

// A raw, non-blocking end of a pseudo-terminal for the floor's responder.
int OpenRaw(const std::string& path)
{
    // Non-blocking, which is why MinimalResponder polls before reading and after a write that puts
    // nothing; cfmakeraw keeps the terminal from echoing or translating bytes.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

struct Options {
    size_t pacedKiB = 1024;
    size_t latencyKiB = 128;
    size_t unpacedMiB = 16;
    int turnaroundBlocks = 2000;
    int rounds = 3;
    bool pinned = false;
    bool paced = true;
    // Parts to run: "paced" (with the latency rows), "unpaced", "folders";
    // empty for all.
    std::vector<std::string> only;

    // "paced" also needs paced, which --quick clears; a part runs when --only is empty or names
    // it.
    bool Runs(const std::string& part) const
    {
        return (part != "paced" || paced) && (only.empty() || std::find(only.begin(), only.end(), part) != only.end());
    }
};

// While it lives, this program and those it starts run on one processor:
// the C64's side and the PC's side of an unpaced transfer then hand over
// to each other directly, and what a row measures is what each side costs,
// not how long one waits to be woken on another processor (which varies
// several times over between runs in a virtual machine). On a real cable
// the C64 takes no share of the PC's processors, so this is not the
// default.
class OneProcessor {
public:
    explicit OneProcessor(bool pin)
    {
        // The old mask is kept only to be restored; when no pin is asked for or the mask cannot be
        // read, nothing changes.
        if (!pin || sched_getaffinity(0, sizeof previous_, &previous_) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        // Pins to whichever processor this thread is on now; servers and responders forked later
        // inherit the mask.
        CPU_SET(sched_getcpu(), &one);
        pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneProcessor()
    {
        // Restores only a mask it changed.
        if (pinned_)
            sched_setaffinity(0, sizeof previous_, &previous_);
    }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    cpu_set_t previous_{};
    bool pinned_ = false;
};

struct Unpaced {
    double load = 0, save = 0;
    Turnaround turnaround;

    // The best of two measurements: the higher rates, the lower times.
    void KeepBest(const Unpaced& round)
    {
        // 0 stands for not yet measured, the starting value, so the first round's times are taken
        // as they are instead of being held at 0 by min.
        const auto lower = [](double a, double b) { return a == 0 ? b : std::min(a, b); };
        load = std::max(load, round.load);
        save = std::max(save, round.save);
        turnaround = {lower(turnaround.median, round.turnaround.median), lower(turnaround.p90, round.turnaround.p90),
                      lower(turnaround.p99, round.turnaround.p99)};
    }
};

// The inherited members hold the server's own best figures.
struct ServerFigures : Unpaced {
    Unpaced floor; // measured side by side with this server
    double idleCpu = 0;
    double cpuPerMiB = 0;
    double peakMiB = 0;
    double anonymousMiB = 0;
};

// A front end and the floor over pseudo-terminals of their own, measured
// in turns, so that whatever else the machine does meets both alike; the
// best of the rounds counts for each.
ServerFigures RunUnpaced(FrontEnd frontEnd, const test::TempDir& served, const Options& options)
{
    ServerFigures figures;
    // e.g. 16 MiB is 16777216 bytes.
    const size_t size = options.unpacedMiB << 20;
    MonotonicTickSource ticks;
    Pty floorPty;
    FdPort floorCable(floorPty.ReleaseMaster());
    Peer floorPeer(floorCable, ticks);
    // The responder ignores file names and serves loadSize_ bytes to every load, so it gets the
    // larger of big.bin's size and the turnaround's blocks, e.g. 16 MiB over 2000 × 255 = 510000
    // bytes.
    MinimalResponder responder(OpenRaw(floorPty.slavePath()), std::max(size, size_t(options.turnaroundBlocks) * 255));

    Pty pty;
    ServerUnderTest server(frontEnd, pty.slavePath(), served.path().string());
    FdPort cable(pty.ReleaseMaster());
    Peer peer(cable, ticks);
    if (!WaitUntilAnswering(peer)) {
        std::fprintf(stderr, "%s server did not start: %s\n", NameOf(frontEnd), server.Errors().c_str());
        return figures;
    }
    // Five seconds of waiting for a command, as a percentage of one core: 0.05 s of CPU over 5 s
    // is 1%.
    const double idleStart = CpuSeconds(server.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    figures.idleCpu = (CpuSeconds(server.Pid()) - idleStart) / 5.0 * 100.0;

    double busyCpu = 0;
    for (int round = 0; round < options.rounds; ++round) {
        // Within a round the floor and the server take turns, so a change in the machine's load
        // lands on both.
        Unpaced floor, ours;
        floor.load = LoadRate(floorPeer, "big.bin");
        // Only the server's load and save fall between these two readings, so busyCpu holds their
        // CPU alone.
        const double busyStart = CpuSeconds(server.Pid());
        ours.load = LoadRate(peer, "big.bin");
        ours.save = SaveRate(peer, "saved.bin", size);
        busyCpu += CpuSeconds(server.Pid()) - busyStart;
        floor.save = SaveRate(floorPeer, "saved.bin", size);
        floor.turnaround = MeasureTurnaround(floorPeer, "blocks.bin", options.turnaroundBlocks);
        ours.turnaround = MeasureTurnaround(peer, "blocks.bin", options.turnaroundBlocks);
        figures.floor.KeepBest(floor);
        figures.KeepBest(ours);
    }
    // Each round moves unpacedMiB twice, once by a load and once by a save: 16 MiB over 3 rounds
    // gives 96 MiB to divide by.
    figures.cpuPerMiB = busyCpu / double(2 * options.unpacedMiB * size_t(options.rounds));
    // Read while the server still runs; it is stopped when `server` is destroyed on return.
    figures.peakMiB = PeakResidentMiB(server.Pid());
    figures.anonymousMiB = ResidentAnonymousMiB(server.Pid());
    return figures;
}

struct Paced {
    double load = 0, save = 0;
};

// A load and a save through the cable simulator at 115200 baud, the PC's
// end served by `serve` on the simulator's first device.
template <typename Serve>
Paced RunPacedWith(const Serve& serve, const test::TempDir& served, size_t size, std::chrono::microseconds latency)
{
    Paced figures;
    // Declared first, so it is destroyed last, after the server and the port that use its devices.
    CableSimulator cable({.baud = 115200, .latency = latency});
    // Keeps the server or responder, made by `serve` as a unique_ptr, alive through both
    // transfers.
    const auto server = serve(cable.FirstPath());
    auto port = OpenSerialDevice(cable.SecondPath());
    MonotonicTickSource ticks;
    Peer peer(*port, ticks);
    // Written on every run, the responder's included, although the responder does not read it.
    WriteFile(served.path() / "paced.bin", size);
    if (!WaitUntilAnswering(peer))
        return figures;
    figures.load = LoadRate(peer, "paced.bin");
    figures.save = SaveRate(peer, "paced-saved.bin", size);
    return figures;
}

Paced RunPaced(FrontEnd frontEnd, const test::TempDir& served, size_t size, std::chrono::microseconds latency)
{
    return RunPacedWith(
        [&](const std::string& device) {
            return std::make_unique<ServerUnderTest>(frontEnd, device, served.path().string());
        },
        served, size, latency);
}

Paced RunPacedFloor(const test::TempDir& served, size_t size, std::chrono::microseconds latency)
{
    // The responder gets `size` as its load size, so its paced load moves as many bytes as the
    // server's.
    return RunPacedWith(
        [&](const std::string& device) { return std::make_unique<MinimalResponder>(OpenRaw(device), size); }, served,
        size, latency);
}

void AddFolderRows(const test::TempDir& root)
{
    // A figure without milliseconds prints as failed.
    for (const auto& [figure, ms] : MeasureLargeFolders(root.path()))
        table.push_back({figure + " (median of 5)", ms ? Format("%.1f ms", *ms) : "failed", "under 50 ms", ""});
}

std::string Rate(double bytesPerSecond)
{
    // Decimal megabytes from 1e6 bytes a second up, whole bytes a second below.
    return bytesPerSecond >= 1e6 ? Format("%.2f MB/s", bytesPerSecond / 1e6) : Format("%.0f B/s", bytesPerSecond);
}

std::string Percentiles(const Turnaround& t)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.0f / %.0f / %.0f us", t.median, t.p90, t.p99);
    return text;
}

void Print()
{
    // The widths start at the header titles' lengths; the floor column is last and printed
    // unpadded, so its width never grows.
    size_t widths[4] = {6, 8, 6, 5};
    for (const auto& row : table) {
        widths[0] = std::max(widths[0], row.figure.size());
        widths[1] = std::max(widths[1], row.measured.size());
        widths[2] = std::max(widths[2], row.target.size());
    }
    const auto line = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
        std::printf("| %-*s | %-*s | %-*s | %s |\n", int(widths[0]), a.c_str(), int(widths[1]), b.c_str(),
                    int(widths[2]), c.c_str(), d.c_str());
    };
    line("figure", "measured", "target", "floor");
    line(std::string(widths[0], '-'), std::string(widths[1], '-'), std::string(widths[2], '-'), "-----");
    for (const auto& row : table)
        line(row.figure, row.measured, row.target, row.floor);
}

void AddPacedRows(const test::TempDir& served, const Options& options)
{
    const auto percent = [](double rate) { return Format("%.1f%% of ceiling", rate / Ceiling * 100); };
    const size_t size = options.pacedKiB << 10;
    // Measured once without latency and shown beside both front ends.
    const Paced floor = RunPacedFloor(served, size, {});
    for (const FrontEnd frontEnd : {FrontEnd::Headless, FrontEnd::Window}) {
        const Paced paced = RunPaced(frontEnd, served, size, {});
        const std::string what = std::to_string(options.pacedKiB) + " KiB at 115200 baud, " + NameOf(frontEnd);
        table.push_back({"load of " + what, percent(paced.load), "at least 98%",
                         Format("ceiling %.0f B/s; floor ", Ceiling) + percent(floor.load)});
        table.push_back({"save of " + what, percent(paced.save), "at least 98%",
                         Format("ceiling %.0f B/s; floor ", Ceiling) + percent(floor.save)});
    }
    for (const int latencyMs : {1, 16}) {
        const size_t size = options.latencyKiB << 10;
        const auto latency = std::chrono::milliseconds(latencyMs);
        const Paced paced = RunPaced(FrontEnd::Headless, served, size, latency);
        const Paced floor = RunPacedFloor(served, size, latency);
        // Packets per transfer, rounded up: 128 KiB is 131072 bytes, or 515 packets.
        const double packets = double((size + 254) / 255);
        // What each packet takes beyond its time on the wire.
        const auto lost = [&](double rate) {
            // Time at the measured rate minus time at the ceiling, per packet: 131072 bytes at
            // 5000 B/s take 26.21 s against 11.69 s, about 28.2 ms a packet; a failed rate of 0
            // prints 0.
            return Format("%.1f ms lost a packet",
                          rate > 0 ? (double(size) / rate - double(size) / Ceiling) / packets * 1000 : 0);
        };
        const std::string what = "at 115200 baud with " + std::to_string(latencyMs) + " ms adapter latency, headless";
        table.push_back({"load " + what, Rate(paced.load) + ", " + lost(paced.load), "printed",
                         "floor " + Rate(floor.load) + ", " + lost(floor.load)});
        table.push_back({"save " + what, Rate(paced.save) + ", " + lost(paced.save), "printed",
                         "floor " + Rate(floor.save) + ", " + lost(floor.save)});
    }
}

void AddUnpacedRows(const test::TempDir& served, const Options& options)
{
    // Lives through both runs, so every server and responder they start inherits the single
    // processor.
    const OneProcessor pinned(options.pinned);
    const ServerFigures headless = RunUnpaced(FrontEnd::Headless, served, options);
    const ServerFigures window = RunUnpaced(FrontEnd::Window, served, options);
    const std::string unpaced = std::to_string(options.unpacedMiB) + " MiB over an unpaced pty, ";
    for (const auto& [what, figures] : {std::pair{"headless", &headless}, std::pair{"window", &window}}) {
        // The rows are told apart by address; the window rows also compare against the headless
        // figures.
        const bool isWindow = figures == &window;
        const Unpaced& floor = figures->floor;
        const auto rate = [&](double ours, double floorRate, double headlessRate) {
            return Rate(ours) + Format(" (%.0f%% of floor", ours / floorRate * 100) +
                   (isWindow ? Format(", %.0f%% of headless)", ours / headlessRate * 100) : ")");
        };
        table.push_back({"load of " + unpaced + what, rate(figures->load, floor.load, headless.load),
                         isWindow ? "at least half of headless" : "at least 40% of floor and 2 MB/s",
                         "floor " + Rate(floor.load)});
        table.push_back({"save of " + unpaced + what, rate(figures->save, floor.save, headless.save),
                         isWindow ? "at least half of headless" : "at least 40% of floor and 2 MB/s",
                         "floor " + Rate(floor.save)});
        table.push_back({std::string("turnaround median / 90th / 99th, ") + what, Percentiles(figures->turnaround),
                         "median at most 1.5x, 90th at most 3x floor", "floor " + Percentiles(floor.turnaround)});
        table.push_back({std::string("idle CPU waiting for a command, ") + what,
                         Format("%.2f%% of a core", figures->idleCpu), "under 1%", ""});
        table.push_back({std::string("peak resident memory, ") + what,
                         Format("%.1f MiB", figures->peakMiB) +
                             Format(" (own data %.1f MiB, the rest mapped libraries)", figures->anonymousMiB),
                         isWindow ? "80 MiB" : "10 MiB", ""});
    }
    // Only the headless server's CPU cost is printed.
    table.push_back({"CPU per MiB transferred, headless", Format("%.1f ms", headless.cpuPerMiB * 1000), "printed", ""});
}

// The last minute's load average: other programs running meanwhile move
// every figure.
std::string LoadAverage()
{
    // The first field of /proc/loadavg is the one-minute average, kept as text.
    std::ifstream in("/proc/loadavg");
    std::string oneMinute;
    in >> oneMinute;
    return oneMinute;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"bench_speed: throughput, turnaround, CPU and memory of the real server"};
    Options options;
    bool quick = false;
    app.add_option("--paced-kib", options.pacedKiB, "Size of the paced load and save")->capture_default_str();
    app.add_option("--latency-kib", options.latencyKiB, "Size of the transfers with adapter latency")
        ->capture_default_str();
    app.add_option("--unpaced-mib", options.unpacedMiB, "Size of the unpaced load and save")->capture_default_str();
    app.add_option("--rounds", options.rounds, "Unpaced rounds, each beside the floor; the best counts")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_flag("--one-cpu", options.pinned,
                 "Run the unpaced rows' programs on one processor: each side's own cost, not its wake-ups");
    app.add_flag("--quick", quick, "Small sizes and no paced runs: a check that the benchmark works");
    bool webPage = false;
    app.add_flag("--web-page", webPage,
                 "Serve the web page too, with a browser's event stream open and its state and listing asked "
                 "for four times a second");
    std::vector<std::string> only;
    app.add_option("--only", only, "Run only these parts")
        ->check(CLI::IsMember({"paced", "unpaced", "folders"}))
        ->delimiter(',');
    CLI11_PARSE(app, argc, argv);
    // Applied after parsing, so --quick overrides --unpaced-mib and --rounds given with it.
    if (quick) {
        options.unpacedMiB = 1;
        options.turnaroundBlocks = 200;
        options.rounds = 1;
        options.paced = false;
    }
    options.only = only;
    // Set before any server is built, because each one reads the flag in its constructor.
    ServerUnderTest::WithWebPageOpen(webPage);
    // Set in this process's environment before any server starts, so every one inherits it and the
    // window front end runs without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::printf("bench_speed on %u cores%s, load average %s at the start\n", std::thread::hardware_concurrency(),
                webPage ? ", the web page open and polled" : "", LoadAverage().c_str());

    test::TempDir served;
    // Written once and served by every part: blocks.bin holds exactly the turnaround's blocks,
    // e.g. 2000 × 255 = 510000 bytes.
    WriteFile(served.path() / "big.bin", options.unpacedMiB << 20);
    WriteFile(served.path() / "blocks.bin", size_t(options.turnaroundBlocks) * 255);

    // The rows most moved by other programs first, while the machine is as
    // quiet as it was when the run began.
    if (options.Runs("unpaced"))
        AddUnpacedRows(served, options);
    if (options.Runs("folders"))
        AddFolderRows(served);
    if (options.Runs("paced"))
        AddPacedRows(served, options);
    std::printf("load average %s at the end\n", LoadAverage().c_str());
    // Printed only after all parts have run, so the column widths fit every row.
    Print();
    return 0;
}
