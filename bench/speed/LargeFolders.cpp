// SPDX-License-Identifier: GPL-3.0-or-later
#include "LargeFolders.h"

#include "ServerUnderTest.h"

#include "cable/Pty.h"
#include "link/TickSource.h"
#include "link/device/posix/FdPort.h"
#include "peer/PeerTransfers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace torvane::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Samples = 5;

struct Request {
    std::string figure;
    std::string name;      // "$" lists the folder: timed to its last chunk
    uint8_t answer = ptOk; // a name is timed to this answer
};

struct LargeFolder {
    const char* folder;
    const char* format; // an entry's name from its number
    int count;
    std::vector<std::string> others; // one more entry each, 1000 bytes long
    std::vector<Request> requests;
};

std::vector<uint8_t> BytesOf(const std::string& name)
{
    return {name.begin(), name.end()};
}

void Fill(const std::filesystem::path& path, const LargeFolder& folder)
{
    std::filesystem::create_directories(path);
    char name[64];
    for (int i = 0; i < folder.count; ++i) {
        std::snprintf(name, sizeof name, folder.format, i);
        std::ofstream(path / name);
    }
    for (const auto& other : folder.others)
        std::ofstream(path / other) << std::string(1000, 'x');
    // Written out before the clock runs: the system writing 100,000 new
    // entries back to the disk would weigh on the first figures.
    ::sync();
}

// Milliseconds to the end of the listing or to the answer to the load.
std::optional<double> TimeOnce(Peer& peer, const Request& request)
{
    const auto start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    if (request.name == "$") {
        const auto result = PeerTransfers(peer).Load(BytesOf("$"), [](std::span<const uint8_t>) {});
        return result.outcome == TransferOutcome::Done ? std::optional(elapsed()) : std::nullopt;
    }
    PeerPacket reply;
    if (!peer.OpenTransaction())
        return std::nullopt;
    peer.SendPacket(ptLoad, BytesOf(request.name));
    if (peer.ReceivePacket(reply) != PeerReceive::Ok || reply.type != request.answer)
        return std::nullopt;
    const double ms = elapsed();
    if (reply.type == ptOk)
        peer.SendStatus(ptCancel);
    return ms;
}

std::optional<double> Median(Peer& peer, const Request& request)
{
    std::vector<double> samples;
    for (int i = 0; i < Samples; ++i) {
        const auto ms = TimeOnce(peer, request);
        if (!ms)
            return std::nullopt;
        samples.push_back(*ms);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

std::vector<FolderFigure> MeasureLargeFolders(const std::filesystem::path& root)
{
    // Names go out as a C64 sends them: its capitals are the host's small
    // letters.
    // clang-format off
    const std::vector<LargeFolder> folders{
        {"listed", "file%d.prg", 10000, {}, {{"listing of 10,000 entries, request to last chunk", "$"}}},
        {"listed-numbered", "entry%05d.prg", 10000, {},
         {{"listing of 10,000 numbered entries (entry00000.prg ...), request to last chunk", "$"}}},
        {"crowded", "entry%d.prg", 100000, {"target.prg"},
         {{"load of one name among 100,000 entries, request to ptOk", "TARGET.PRG"}}},
        {"crowded-numbered", "file%06d.prg", 100000, {"wanted game.prg"},
         {{"load of a numbered name among 100,000 (file000000.prg ...), request to ptOk", "FILE050000.PRG"},
          {"load of the last of them by its alias FI~99919.PRG, request to ptOk", "FI~99919.PRG"},
          {"load of \"wanted game.prg\" among them, request to ptOk", "WANTED GAME.PRG"},
          {"load of a numbered name not among them, request to ptOpenError", "FILE100000.PRG", ptOpenError}}},
    };
    // clang-format on

    std::vector<FolderFigure> figures;
    for (const auto& folder : folders) {
        const auto path = root / folder.folder;
        Fill(path, folder);
        Pty pty;
        ServerUnderTest server(FrontEnd::Headless, pty.slavePath(), path.string());
        FdPort cable(pty.ReleaseMaster());
        MonotonicTickSource ticks;
        Peer peer(cable, ticks);
        const bool answering = WaitUntilAnswering(peer);
        for (const auto& request : folder.requests)
            figures.push_back({request.figure, answering ? Median(peer, request) : std::nullopt});
    }
    return figures;
}

} // namespace torvane::bench
