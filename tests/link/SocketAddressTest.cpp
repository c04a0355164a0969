// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/Sockets.h"

#include <gtest/gtest.h>

using namespace torvane;

// Only a listener on loopback goes without the warning that anyone who can
// reach it can read the served files.
TEST(SocketAddress, LoopbackIsTheLoopbackNetInEitherFamily)
{
    const struct {
        const char* host;
        bool loopback;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.1.2.3", true},
        {"::1", true},
        // IPv4 written in IPv6, as a dual-stack socket names it.
        {"::ffff:127.0.0.1", true},
        {"::ffff:127.9.9.9", true},
        {"0.0.0.0", false},
        {"192.0.2.1", false},
        {"::", false},
        {"::ffff:192.0.2.1", false},
        {"::ffff:0.0.0.0", false},
        {"2001:db8::1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        PortFailure failure;
        const auto addresses = ResolveAddresses(c.host, "0", true, failure);
        ASSERT_EQ(addresses.size(), 1u) << failure.Text();
        EXPECT_EQ(addresses.front().IsLoopback(), c.loopback);
    }
}
