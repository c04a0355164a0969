// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Link.h"
#include "link/SystemPortOpener.h"
#include "support/FakeTicks.h"
#include "support/RecordingOperator.h"

#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

// The reasons are the Linux ppdev device's paths and errno texts.
TEST(ParallelPort, RegistersThatCannotBeHadSayWhy)
{
    // Each case pairs a device path with the exact text its failure must carry: the first path
    // does not exist, while /dev/null exists but refuses the ioctl that claims a parallel port.
    const struct {
        std::string device;
        std::string reason;
    } cases[] = {
        {"/nonexistent/parport0", "/nonexistent/parport0: No such file or directory; sudo modprobe ppdev loads the "
                                  "driver that provides it"},
        {"/dev/null", "/dev/null: claiming the port: Inappropriate ioctl for device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        DeviceMap devices;
        // Mapping LPT1 onto the case's path makes both the opener and the Link below try that
        // device.
        devices.Override("LPT1=" + c.device);
        SystemPortOpener opener(devices);
        PortFailure failure;
        EXPECT_EQ(opener.OpenParallel("LPT1", failure), nullptr);
        EXPECT_EQ(failure.Text(), c.reason);

        // The Link must keep the opener's reason word for word in OpenFailure, so OpenPort passes
        // the failure on rather than rewording it.
        RecordingOperator op;
        FakeTicks ticks;
        Link link(op, ticks, opener);
        EXPECT_FALSE(link.OpenPort("LPT1"));
        ASSERT_TRUE(link.OpenFailure);
        EXPECT_EQ(link.OpenFailure->Text(), c.reason);
    }
}
