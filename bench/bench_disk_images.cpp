// SPDX-License-Identifier: GPL-3.0-or-later
// What serving a disk image costs beside a host folder holding the same:
// the real headless server over a pseudo-terminal, the C64's side played
// by the peer library. Each figure is the median of several runs, for the
// image and for the folder; the target is the difference. Prints; fails
// only when an operation itself fails.
#include "speed/ServerUnderTest.h"

#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/PeerTransfers.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

using namespace torvane;
using namespace torvane::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Runs = 15;
constexpr double TargetMs = 5.0;

std::vector<uint8_t> Sent(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A disk command, request to reply; false unless the reply is ptOk.
bool Command(Peer& peer, const std::string& text)
{
    PeerPacket reply;
    if (!peer.OpenTransaction())
        return false;
    peer.SendPacket(ptDiskCommand, Sent(text));
    return peer.ReceivePacket(reply) == PeerReceive::Ok && reply.type == ptOk;
}

bool Load(Peer& peer, const std::string& name)
{
    return PeerTransfers(peer).Load(Sent(name), [](std::span<const uint8_t>) {}).outcome == TransferOutcome::Done;
}

// One operation in an image and in a host folder: `enter` goes to where it
// runs, untimed, then `operation` is timed.
struct Operation {
    std::function<bool()> enter;
    std::function<bool()> operation;
};

struct Medians {
    double image = -1;
    double host = -1;
};

// The median times of the operation in the image and in the folder, run
// in turns so that whatever else the machine does meets both alike; -1
// where a run fails.
Medians Compare(const Operation& inImage, const Operation& inHost)
{
    std::vector<double> samples[2];
    for (int run = 0; run < Runs; ++run) {
        for (int which = 0; which < 2; ++which) {
            const Operation& op = which == 0 ? inImage : inHost;
            if (!op.enter())
                return {};
            const auto start = Clock::now();
            if (!op.operation())
                return {};
            samples[which].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    for (auto& times : samples)
        std::sort(times.begin(), times.end());
    return {samples[0][Runs / 2], samples[1][Runs / 2]};
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// FULL.D81 (296 entries) and BIG.D81 (a file of 200 blocks), and host
// folders holding the same files.
void Furnish(const test::TempDir& served)
{
    WriteFile(served.path() / "FULL.D81", test::ImageFixtureBytes("full-directory.d81"));
    WriteFile(served.path() / "BIG.D81", test::ImageFixtureBytes("listing.d81"));
    std::filesystem::create_directories(served.path() / "full");
    std::filesystem::create_directories(served.path() / "big");
    const auto one = test::ImageFixtureBytes("full-directory.d81.files/one");
    for (int i = 0; i < 296; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "file%03d", i);
        WriteFile(served.path() / "full" / name, one);
    }
    WriteFile(served.path() / "big" / "blocks200", test::ImageFixtureBytes("listing.d81.files/blocks200"));
}

} // namespace

int main()
{
    test::TempDir served;
    Furnish(served);
    Pty pty;
    ServerUnderTest server(FrontEnd::Headless, pty.slavePath(), served.path().string());
    FdPort cable(pty.ReleaseMaster());
    MonotonicTickSource ticks;
    Peer peer(cable, ticks);
    if (!WaitUntilAnswering(peer)) {
        std::fprintf(stderr, "bench_disk_images: the server did not start: %s\n", server.Errors().c_str());
        return 1;
    }

    struct Row {
        const char* figure;
        Medians medians;
    };
    const auto to = [&](const char* path) { return [&peer, path] { return Command(peer, path); }; };
    const auto load = [&](const char* name) { return [&peer, name] { return Load(peer, name); }; };
    const std::vector<Row> rows{
        {"entering, C: request to reply", Compare({to("C:/"), to("C:FULL.D81")}, {to("C:/"), to("C:FULL")})},
        {"listing 296 entries, request to end", Compare({to("C:/FULL.D81"), load("$")}, {to("C:/FULL"), load("$")})},
        {"loading 200 blocks, request to end",
         Compare({to("C:/BIG.D81"), load("BLOCKS200")}, {to("C:/BIG"), load("BLOCKS200")})},
    };

    std::printf("bench_disk_images: a D81 against a host folder holding the same, median of %d runs\n", Runs);
    std::printf("| %-36s | %-9s | %-11s | %-10s | %-16s |\n", "figure", "image", "host folder", "difference", "target");
    std::printf("| %-36s | %-9s | %-11s | %-10s | %-16s |\n", "------------------------------------", "---------",
                "-----------", "----------", "----------------");
    bool failed = false;
    for (const Row& row : rows) {
        if (row.medians.image < 0 || row.medians.host < 0) {
            std::printf("| %-36s | failed    |             |            |                  |\n", row.figure);
            failed = true;
            continue;
        }
        const double difference = row.medians.image - row.medians.host;
        char text[4][32];
        std::snprintf(text[0], sizeof text[0], "%.2f ms", row.medians.image);
        std::snprintf(text[1], sizeof text[1], "%.2f ms", row.medians.host);
        std::snprintf(text[2], sizeof text[2], "%+.2f ms", difference);
        std::snprintf(text[3], sizeof text[3], "under %.0f ms more%s", TargetMs,
                      difference < TargetMs ? "" : " (MISSED)");
        std::printf("| %-36s | %-9s | %-11s | %-10s | %-16s |\n", row.figure, text[0], text[1], text[2], text[3]);
    }
    return failed ? 1 : 0;
}
