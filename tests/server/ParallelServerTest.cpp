// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/Peer.h"
#include "support/PacketResponder.h"
#include "support/ServerHarness.h"
#include "support/TransferWire.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace torvane;
using namespace torvane::test;

namespace {

using Lines = std::vector<std::string>;
using Packets = std::vector<std::vector<uint8_t>>;

// One request as the C64 makes it, from a fresh server and directory: what
// is on the disk, what the C64 sends and answers, and what the PC must send
// back byte for byte (where its own tests have not fixed that already).
struct Request {
    std::string name;
    std::function<void(ServerHarness&)> play;
    std::optional<std::vector<uint8_t>> answer;
    // Checks the served directory afterwards.
    std::function<void(const ServerHarness&)> check = [](const ServerHarness&) {};
};

// A C64 that answers each packet of the PC with the next of `packets`,
// then falls silent.
void AnswerInTurn(ServerHarness& h, Packets packets)
{
    AnswerPackets(h.Port(), [packets = std::move(packets), next = size_t(0)](const PeerPacket&) mutable {
        return next < packets.size() ? packets[next++] : std::vector<uint8_t>();
    });
}

const std::vector<uint8_t> LoadContent = Pattern(600);
const std::vector<uint8_t> SaveContent = Pattern(300, 7);

// A C64 that takes every block: ptOk to everything but ptEnd.
void TakeEverything(ServerHarness& h)
{
    AnswerPackets(h.Port(), [](const PeerPacket& packet) {
        return packet.type == ptEnd ? std::vector<uint8_t>() : Peer::Encode(ptOk, {});
    });
}

std::vector<Request> Requests()
{
    const auto okFromC64 = Peer::Encode(ptOk, {});
    return {
        {"Ping", [](ServerHarness& h) { h.Feed(Bytes({0x10})); }, Bytes({0xEF})},
        {"Load",
         [=](ServerHarness& h) {
             h.dir.Write("game.prg", LoadContent);
             h.Feed(Bytes({0x10}));
             h.FeedPacket(ptLoad, AsBytes("GAME.PRG"));
             AnswerInTurn(h, {okFromC64, okFromC64, okFromC64, okFromC64});
         },
         Concat({{0xEF},
                 OkWire,
                 DataWire(std::span(LoadContent).first(255)),
                 DataWire(std::span(LoadContent).subspan(255, 255)),
                 DataWire(std::span(LoadContent).subspan(510)),
                 EndWire})},
        {"Save",
         [](ServerHarness& h) {
             h.Feed(Bytes({0x10}));
             h.FeedPacket(ptSave, AsBytes("NOTES"));
             AnswerInTurn(h, {DataWire(std::span(SaveContent).first(255)),
                              DataWire(std::span(SaveContent).subspan(255)), Peer::Encode(ptEnd, {})});
         },
         Concat({{0xEF}, OkWire, OkWire, OkWire}),
         [](const ServerHarness& h) { EXPECT_EQ(h.dir.Read("notes"), SaveContent); }},
        {"Listing",
         [](ServerHarness& h) {
             for (int i = 0; i < 10; ++i)
                 h.dir.Write("file" + std::to_string(i), LoadContent);
             h.Feed(Bytes({0x10}));
             h.FeedPacket(ptLoad, AsBytes("$"));
             TakeEverything(h);
         },
         std::nullopt,
         [](const ServerHarness& h) {
             // The echo, ptOk, an image of 59 + 32 * 11 bytes in two blocks, ptEnd.
             const auto& wire = h.opener.port->output;
             ASSERT_EQ(wire.size(), 4u + (3 + 255 + 1) + (3 + 156 + 1) + 3);
             EXPECT_EQ(std::vector(wire.begin(), wire.begin() + 4), Concat({{0xEF}, OkWire}));
             EXPECT_EQ(std::vector(wire.end() - 3, wire.end()), EndWire);
         }},
        {"DiskCommand",
         [](ServerHarness& h) {
             h.Feed(Bytes({0x10}));
             h.FeedPacket(ptDiskCommand, AsBytes("M:NEWDIR"));
         },
         Concat({{0xEF}, OkWire}),
         [](const ServerHarness& h) { EXPECT_TRUE(std::filesystem::is_directory(h.dir.path() / "newdir")); }},
    };
}

// What a run shows the C64 and the user.
struct Served {
    std::vector<uint8_t> wire;
    Lines log;
    Lines statuses;
    std::vector<int> progress;
};

Served Serve(const Request& request, int portIndex)
{
    ServerHarness h;
    h.op.portIndex = portIndex;
    // A simulated C64 on the parallel cable keeps time by the PC's turns.
    h.op.onMessages = [&h] {
        if (h.opener.cable)
            h.opener.cable->Turn();
    };
    request.play(h);
    h.RunUntilQuiet();
    request.check(h);
    EXPECT_FALSE(h.link.TimedOut);
    return {h.Port().output, h.op.log, h.op.statuses, h.op.progress};
}

class ParallelServer : public ::testing::TestWithParam<Request> {};

} // namespace

// The server cannot tell the cables apart: over the parallel cable the C64
// gets the same bytes as over the serial line, and the user sees the same,
// past the port's own lines.
TEST_P(ParallelServer, ServesTheRequestAsOverTheSerialLine)
{
    const Request& request = GetParam();
    const Served serial = Serve(request, 0);
    const Served parallel = Serve(request, 4);

    EXPECT_EQ(parallel.wire, serial.wire);
    if (request.answer) {
        EXPECT_EQ(serial.wire, *request.answer);
    }
    ASSERT_GE(parallel.log.size(), 2u);
    EXPECT_EQ(Lines(parallel.log.begin(), parallel.log.begin() + 2),
              (Lines{"Initialising port LPT1", "LPT1 initialized O.K."}));
    EXPECT_EQ(Lines(parallel.log.begin() + 2, parallel.log.end()), Lines(serial.log.begin() + 1, serial.log.end()));
    EXPECT_EQ(parallel.statuses, serial.statuses);
    EXPECT_EQ(parallel.progress, serial.progress);
}

INSTANTIATE_TEST_SUITE_P(Requests, ParallelServer, ::testing::ValuesIn(Requests()),
                         [](const auto& info) { return info.param.name; });
