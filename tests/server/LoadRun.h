// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Peer.h"
#include "support/PacketResponder.h"
#include "support/ServerHarness.h"
#include "support/SessionLog.h"
#include "support/TransferWire.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::test {

// The echo, ptOk, the file in blocks of 255 and ptEnd.
inline std::vector<uint8_t> WholeLoad(const std::vector<uint8_t>& content)
{
    auto wire = Concat({{0xEF}, OkWire});
    for (size_t at = 0; at < content.size(); at += 255) {
        const auto block = std::span(content).subspan(at, std::min<size_t>(255, content.size() - at));
        const auto packet = DataWire(block);
        wire.insert(wire.end(), packet.begin(), packet.end());
    }
    return Concat({wire, EndWire});
}

// The log of a session with one load, of the file logged as `sending`.
inline Lines LoadLog(const std::string& sending)
{
    return SessionLog({"Action", "Sending file:" + sending, Waiting});
}

// One load against a fresh server and directory.
struct LoadRun {
    // The C64 opens a transaction and asks for `name`, in its own characters.
    void Request(std::string_view name)
    {
        h.Feed(Bytes({0x10}));
        h.FeedPacket(ptLoad, AsBytes(name));
    }

    // A C64 that takes every block: ptOk to everything but ptEnd, and
    // ptError, which ends the load for it.
    void TakeEverything()
    {
        AnswerPackets(h.Port(), [](const PeerPacket& packet) {
            return packet.type == ptEnd || packet.type == ptError ? std::vector<uint8_t>() : Peer::Encode(ptOk, {});
        });
    }

    ServerHarness h;
};

} // namespace torvane::test
