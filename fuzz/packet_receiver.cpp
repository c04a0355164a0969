// SPDX-License-Identifier: GPL-3.0-or-later
// The packet receiver fed any bytes from the cable. Every packet it takes
// as good is exactly what a sender frames for its type and payload, and
// goes out again the same; a bad one uses up its header alone (the payload
// stays for whoever reads next) or, with a bad payload, the whole packet.

#include "link/Link.h"
#include "packet/Crc8.h"
#include "packet/PacketLayer.h"
#include "peer/Peer.h"
#include "support/FakeTicks.h"
#include "support/MemoryPort.h"

#include <algorithm>
#include <cstdlib>

using namespace torvane;
using namespace torvane::test;

namespace {

struct NoMessages final : MessagePump {
    bool ProcessMessages() override { return false; }
};

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NoMessages pump;
    FakeTicks ticks;
    MemoryPortOpener opener;
    Link link(pump, ticks, opener);
    Require(link.OpenPort("COM1"));
    MemoryPort& port = *opener.port;
    port.Feed(std::span(data, size));
    PacketLayer packets(link);

    while (!port.input.empty()) {
        const size_t at = size - port.input.size();
        packets.ReceivePacket(0);
        const std::span<const uint8_t> used(data + at, size - port.input.size() - at);
        const TPacket& rx = packets.RxPacket;
        Require(!link.AbortRequested);
        if (link.TimedOut) {
            // Only the end of the input cuts a packet short.
            Require(port.input.empty() && used.size() < 3u + (rx.Length ? rx.Length + 1u : 0u));
            break;
        }
        Require(used.size() >= 3);
        const bool headerGood = Crc8Of(used.first(3)) == 0;
        if (!rx.Bad) {
            const auto framed = Peer::Encode(rx.PacketType, std::span(rx.Data).first(rx.Length));
            Require(std::ranges::equal(framed, used));
            packets.TxPacket = rx;
            port.output.clear();
            packets.SendPacket(1000);
            Require(port.output == framed);
        } else if (!headerGood) {
            Require(used.size() == 3);
        } else {
            Require(rx.Length > 0 && used.size() == 3u + rx.Length + 1u && Crc8Of(used.subspan(3)) != 0);
        }
    }
    return 0;
}
