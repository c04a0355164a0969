// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ServerHarness.h"
#include "support/SessionLog.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// The reason is the parallel port's Linux device with the system's words
// for EACCES.
TEST(ServerLoop, PortThatCannotBeOpenedLeavesEverythingAsItWas)
{
    ServerHarness h;
    h.opener.fail = true;
    h.op.portIndex = 2;
    EXPECT_FALSE(h.server.Start());

    EXPECT_EQ(h.op.log, (Lines{"Initialising port COM3", "Can't initialize port COM3"}));
    EXPECT_TRUE(h.op.startEnabled);
    EXPECT_TRUE(h.op.portChoiceEnabled);
    EXPECT_FALSE(h.op.closed);

    // A parallel port whose registers cannot be had is never reported as
    // initialized; the system's reason follows on a line of its own.
    h.op.log.clear();
    h.op.portIndex = 4;
    EXPECT_FALSE(h.server.Start());
    EXPECT_EQ(h.op.log,
              (Lines{"Initialising port LPT1", "Can't initialize port LPT1", "/dev/parport0: Permission denied"}));
    EXPECT_TRUE(h.op.startEnabled);
    EXPECT_TRUE(h.op.portChoiceEnabled);
    EXPECT_FALSE(h.op.closed);
    EXPECT_EQ(h.opener.opened, (Lines{"COM3", "LPT1"}));
}
