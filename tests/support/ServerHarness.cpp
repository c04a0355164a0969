// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ServerHarness.h"

#include "peer/Peer.h"

namespace torvane::test {

ServerHarness::ServerHarness() : link(op, ticks, opener), packets(link), server(op.All(), link, packets, files)
{
    // Nothing more from the C64 while the server waits for it without
    // limit: the test is over, stop as Quit would.
    opener.port->onEmpty = [this] {
        if (link.TimeoutMs == 0)
            link.AbortRequested = true;
    };
}

void ServerHarness::FeedPacket(uint8_t type, std::span<const uint8_t> payload)
{
    Feed(Peer::Encode(type, payload));
}

void ServerHarness::RunUntilQuiet()
{
    server.Start();
}

} // namespace torvane::test
