// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/Peer.h"
#include "support/ByteLiterals.h"
#include "support/FakeTicks.h"
#include "support/MemoryPort.h"

#include <gtest/gtest.h>
#include <optional>

using namespace torvane;
using namespace torvane::test;

// A 0x10 that gets no echo: the C64's side gives up, or, asked to, sends
// one more once a pause has passed. An echo that comes late, in the
// pause, answers neither.
TEST(PeerAttention, UnansweredAttentionIsSentOnceMoreAfterAPauseWhenAsked)
{
    constexpr int PauseMs = 1000;
    const struct {
        const char* name;
        bool retry;
        std::optional<uint32_t> lateEchoAt; // when a late echo arrives
        bool echoSecond;                    // the second 0x10 is answered
        bool opened;
        size_t attentions;
    } cases[] = {
        {"no retry asked", false, std::nullopt, false, false, 1},
        {"silent server", true, std::nullopt, false, false, 2},
        {"second answered", true, std::nullopt, true, true, 2},
        {"late echo in the pause only", true, 1500, false, false, 2},
        {"late echo, then the second answered", true, 1500, true, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPort port;
        FakeTicks ticks;
        Peer peer(port, ticks);
        if (c.retry)
            peer.RetryUnansweredAttention(PauseMs);
        std::vector<uint32_t> sentAt;
        port.onWrite = [&](MemoryPort& p) {
            sentAt.push_back(ticks.now);
            if (sentAt.size() == 2 && c.echoSecond)
                p.Feed(Bytes({0xEF}));
        };
        bool lateEchoed = false;
        port.onEmpty = [&] {
            if (c.lateEchoAt && !lateEchoed && ticks.now >= *c.lateEchoAt) {
                lateEchoed = true;
                port.Feed(Bytes({0xEF}));
            }
        };

        EXPECT_EQ(peer.OpenTransaction(), c.opened);
        EXPECT_EQ(port.output, std::vector<uint8_t>(c.attentions, 0x10));
        if (sentAt.size() == 2) {
            EXPECT_GE(sentAt[1] - sentAt[0], 1000u + PauseMs) << "the echo's wait and the pause";
        }
    }
}
