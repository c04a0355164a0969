// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PacketResponder.h"

#include <memory>

namespace torvane::test {

void AnswerPackets(MemoryPort& port, PacketAnswer answer, size_t skip)
{
    // Shared by every copy of the lambda so that each call advances the same offset, which starts
    // past the `skip` bytes.
    auto next = std::make_shared<size_t>(skip); // where the next packet starts
    port.onWrite = [next, answer = std::move(answer)](MemoryPort& p) {
        const auto& out = p.output;
        if (out.size() < *next + 3)
            return;
        const uint8_t length = out[*next + 1];
        // A packet is three header bytes, then `length` payload bytes and one more byte when
        // length is nonzero: length 4 spans 3 + 4 + 1 = 8 bytes.
        const size_t end = *next + 3 + (length > 0 ? length + 1u : 0u);
        if (out.size() < end)
            return;
        PeerPacket packet;
        packet.type = out[*next];
        packet.payload.assign(out.begin() + std::ptrdiff_t(*next + 3),
                              out.begin() + std::ptrdiff_t(*next + 3 + length));
        *next = end;
        p.Feed(answer(packet));
    };
}

} // namespace torvane::test
