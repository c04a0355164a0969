// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/BytePort.h"
#include "link/TickSource.h"
#include "peer/Peer.h"
#include "support/ByteLiterals.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace torvane::test {

// The C64's side of a transfer that the cable cuts short: what it has done
// when the test pulls the cable or drops the connection.

// Begins loading `name` and takes the first block.
inline void BeginLoad(BytePort& cable, const char* name)
{
    MonotonicTickSource ticks;
    Peer peer(cable, ticks);
    ASSERT_TRUE(peer.OpenTransaction());
    peer.SendPacket(ptLoad, AsBytes(name));
    PeerPacket packet;
    ASSERT_EQ(peer.ReceivePacket(packet), PeerReceive::Ok);
    EXPECT_EQ(packet.type, ptOk);
    peer.SendStatus(ptOk);
    ASSERT_EQ(peer.ReceivePacket(packet), PeerReceive::Ok);
    EXPECT_EQ(packet.type, ptData);
}

// Begins saving `content` as `name` and has its first `blocks` blocks taken.
inline void BeginSave(BytePort& cable, const char* name, const std::vector<uint8_t>& content, size_t blocks = 2)
{
    MonotonicTickSource ticks;
    Peer peer(cable, ticks);
    ASSERT_TRUE(peer.OpenTransaction());
    peer.SendPacket(ptSave, AsBytes(name));
    PeerPacket packet;
    ASSERT_EQ(peer.ReceivePacket(packet), PeerReceive::Ok);
    for (size_t at = 0; at < blocks * 255; at += 255) {
        peer.SendPacket(ptData, std::span(content).subspan(at, 255));
        ASSERT_EQ(peer.ReceivePacket(packet), PeerReceive::Ok);
        EXPECT_EQ(packet.type, ptOk);
    }
}

} // namespace torvane::test
