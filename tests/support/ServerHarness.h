// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/Link.h"
#include "packet/PacketLayer.h"
#include "server/Server.h"
#include "server/hostfs/HostFileSystem.h"
#include "support/FakeTicks.h"
#include "support/MemoryPort.h"
#include "support/RecordingOperator.h"
#include "support/TempDir.h"

#include <cstdint>
#include <span>
#include <vector>

namespace torvane::test {

// The whole server over an in-memory cable and a fake clock that advances
// 1 ms per reading. RunUntilQuiet() serves until the C64 has nothing more to
// say and the server waits for it without limit, then stops it as Quit would.
struct ServerHarness {
    ServerHarness();

    // Bytes the C64 sends, queued before the server runs.
    void Feed(std::span<const uint8_t> bytes) { Port().Feed(bytes); }
    void FeedPacket(uint8_t type, std::span<const uint8_t> payload = {});
    // Runs Start() to its end.
    void RunUntilQuiet();
    MemoryPort& Port() { return *opener.port; }

    // The served directory: a fresh one, the default drive's root.
    TempDir dir;
    RecordingOperator op;
    FakeTicks ticks;
    MemoryPortOpener opener;
    Link link;
    PacketLayer packets;
    HostFileSystem files{dir.path().string(), DriveMap()};
    Server server;
};

} // namespace torvane::test
