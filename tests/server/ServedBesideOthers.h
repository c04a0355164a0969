// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Peer.h"
#include "protocol/Petscii.h"
#include "support/ByteLiterals.h"
#include "support/PacketResponder.h"
#include "support/ServerHarness.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace torvane::test {

// What the files out of reach hold, and what those inside hold.
inline const std::vector<uint8_t> Outside = AsBytes("OUTSIDE");
inline const std::vector<uint8_t> Inside = AsBytes("inside");

// The harness's folder holds the served folder "served" and, beside it,
// files that must stay out of reach.
struct ServedBesideOthers {
    ServedBesideOthers()
    {
        std::filesystem::create_directories(served / "games");
        h.dir.Write("x", Outside);
        h.dir.Write("secret.prg", Outside);
        h.dir.Write("served/x", Inside);
        h.dir.Write("served/inside.prg", Inside);
        h.files = HostFileSystem(served.string(), DriveMap{});
        h.op.protectDeleting = false;
    }

    // The C64 opens a transaction and sends a request, its letters in the
    // C64's capitals.
    void Request(uint8_t type, const std::string& text)
    {
        h.Feed(Bytes({0x10}));
        h.FeedPacket(type, AsBytes(NameToPetscii(text)));
    }
    // A C64 that takes every block of a load.
    void TakeEverything()
    {
        AnswerPackets(h.Port(), [](const PeerPacket& packet) {
            return packet.type == ptOk || packet.type == ptData ? Peer::Encode(ptOk, {}) : std::vector<uint8_t>();
        });
    }
    // A C64 that saves `content` once the save is accepted.
    void SaveOnAccept(const std::vector<uint8_t>& content)
    {
        AnswerPackets(h.Port(), [content, sent = false](const PeerPacket& packet) mutable {
            if (packet.type != ptOk)
                return std::vector<uint8_t>();
            const bool first = !std::exchange(sent, true);
            return first ? Peer::Encode(ptData, content) : Peer::Encode(ptEnd, {});
        });
    }
    // Contents or the name of a file outside went over the cable.
    bool SentOutside()
    {
        const auto& out = h.Port().output;
        const auto secretName = AsBytes("SECRET");
        return std::search(out.begin(), out.end(), Outside.begin(), Outside.end()) != out.end() ||
               std::search(out.begin(), out.end(), secretName.begin(), secretName.end()) != out.end();
    }
    bool CurrentFolderIsServed() const
    {
        const std::string current = std::filesystem::path(h.files.CurrentDirectory()).lexically_normal().string();
        // A folder below it ends in the platform's separator.
        const std::string below = (served / "").make_preferred().string();
        return current == served.string() || current.starts_with(below);
    }

    ServerHarness h;
    std::filesystem::path served = h.dir.path() / "served";
};

} // namespace torvane::test
