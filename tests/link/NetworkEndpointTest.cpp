// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/NetworkEndpoint.h"
#include "link/PortChoice.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace torvane;

// Each accepted form is read into role, host, port and the ip232 flag. A listen form without an
// address leaves the host empty, a listen port of 0 is accepted, and the "tcp:" prefix is read as
// a connect.
TEST(NetworkEndpoint, FormsAreReadAsWritten)
{
    using Role = NetworkEndpoint::Role;
    const struct {
        const char* text;
        Role role;
        const char* host;
        const char* port;
        bool ip232;
    } cases[] = {
        {"listen:25232", Role::Listen, "", "25232", false},
        {"listen:0", Role::Listen, "", "0", false},
        {"listen:0.0.0.0:6400,ip232", Role::Listen, "0.0.0.0", "6400", true},
        {"listen:[::1]:25232", Role::Listen, "::1", "25232", false},
        {"connect:bridge.local:23", Role::Connect, "bridge.local", "23", false},
        {"connect:[fe80::1]:2323,ip232", Role::Connect, "fe80::1", "2323", true},
        {"tcp:127.0.0.1:25232,ip232", Role::Connect, "127.0.0.1", "25232", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A text that is no network form gives an empty result instead of an error, so the
        // assertion fails on any case here that is not read as one.
        const auto device = ParseNetworkEndpoint(c.text);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->role, c.role);
        EXPECT_EQ(device->host, c.host);
        EXPECT_EQ(device->port, c.port);
        EXPECT_EQ(device->ip232, c.ip232);
    }
    // A host with colons is put in brackets, so the port can still be split off, as
    // "listen:[::1]:25232" is read back above.
    EXPECT_EQ(HostPortText("::1", "25232"), "[::1]:25232");
    EXPECT_EQ(HostPortText("bridge.local", "23"), "bridge.local:23");
}

TEST(NetworkEndpoint, PathsAreNoNetworkFormAndBadFormsSayWhy)
{
    // Texts that do not begin with a network prefix, even "listener" or "./listen:25232", give an
    // empty result and stay device paths.
    for (const char* path : {"/dev/ttyUSB0", "io", "listener", "./listen:25232"})
        EXPECT_FALSE(ParseNetworkEndpoint(path)) << path;
    // A text that begins with a network prefix but is malformed throws std::invalid_argument. Only
    // whether the message contains the listed phrase is checked.
    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"listen:", "the port must be a number"},
        {"listen:abc", "the port must be a number"},
        {"listen:65536", "the port must be a number"},
        {"listen::25232", "the address before the port is empty"},
        {"listen:::1:25232", "in brackets"},
        {"listen:25232,ip23", "the port must be a number"},
        {"connect:25232", "expected connect:HOST:PORT"},
        {"connect:bridge:0", "from 1 to 65535"},
        {"tcp:127.0.0.1", "\"tcp:127.0.0.1\": expected connect:HOST:PORT"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        try {
            ParseNetworkEndpoint(c.text);
            // No exception records a failure; an exception of another type escapes the loop and
            // fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

// An override is "NAME=form". A network form is kept as written for COM2, refused for LPT1, and a
// malformed connect form throws at the override.
TEST(NetworkEndpoint, OnlySerialPortsTakeThem)
{
    DeviceMap devices;
    devices.Override("COM2=listen:25232");
    EXPECT_EQ(devices.PathOf("COM2"), "listen:25232");
    EXPECT_THROW(devices.Override("LPT1=listen:25232"), std::invalid_argument);
    EXPECT_THROW(devices.Override("COM1=connect:nohost"), std::invalid_argument);
}
