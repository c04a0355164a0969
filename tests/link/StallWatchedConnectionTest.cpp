// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/StallWatchedConnection.h"
#include "link/network/Sockets.h"
#include "support/FakeTicks.h"
#include "support/StubDevice.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// One write attempt at a moment: whether the peer takes it, and whether
// the connection counts as gone afterwards.
struct Attempt {
    // Milliseconds after the case's startMs at which the attempt is made.
    uint32_t atMs;
    bool taken;
    bool goneAfter;
};

} // namespace

// A connection is lost only once more than StallLimitMs have passed without a byte taken; at
// exactly the limit it is still open. Once lost, Loss() reports ConnectTimedOut.
TEST(StallWatchedConnection, PeerThatTakesNoByteForThirtySecondsIsGone)
{
    constexpr uint32_t Limit = StallWatchedConnection::StallLimitMs;
    ASSERT_EQ(Limit, 30000u);
    const struct {
        const char* what;
        uint32_t startMs;
        std::vector<Attempt> attempts;
    } cases[] = {
        {"refused to the limit and past it",
         1000,
         {{0, false, false}, {Limit, false, false}, {Limit + 1, false, true}}},
        {"a byte taken starts the count again",
         1000,
         {{0, false, false},
          {20000, true, false},
          {25000, false, false},
          {25000 + Limit, false, false},
          {25001 + Limit, false, true}}},
        {"bytes taken all along", 1000, {{0, true, false}, {Limit + 1, true, false}, {3 * Limit, true, false}}},
        // The clock wraps round at 2^32 under a stall as anywhere.
        {"across the clock's wrap", 0xFFFFF000u, {{0, false, false}, {Limit, false, false}, {Limit + 1, false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StubCable cable;
        // With a step of 0 the fake clock reads only what ticks.now is set to.
        FakeTicks ticks(c.startMs, 0);
        StallWatchedConnection connection(std::make_unique<StubDevice>(cable), ticks);
        for (size_t i = 0; i < c.attempts.size(); ++i) {
            const Attempt& attempt = c.attempts[i];
            SCOPED_TRACE(attempt.atMs);
            // The unsigned sum wraps: 0xFFFFF000 + 30001 passes 2^32, and the case still expects
            // the stall to be measured as 30001 ms.
            ticks.now = c.startMs + attempt.atMs;
            // A nonzero count makes the stub refuse this attempt's write; 0 lets the byte through.
            cable.wire.refuseWrites = attempt.taken ? 0 : 1;
            // Writes of one byte and of several count alike.
            const uint8_t bytes[] = {0x41, 0x42};
            // Even attempts use TryWrite and odd ones TryWriteSome, so both paths must start and
            // reset the stall count alike.
            const bool took = i % 2 == 0 ? connection.TryWrite(0x41) : connection.TryWriteSome(bytes) > 0;
            EXPECT_EQ(took, attempt.taken);
            EXPECT_EQ(connection.Loss(), attempt.goneAfter ? std::optional<int>(ConnectTimedOut) : std::nullopt);
        }
    }
}
