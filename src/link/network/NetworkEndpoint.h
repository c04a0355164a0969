// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// Where on the network a port finds its device, written in place of a
// device path:
//   listen:PORT, listen:ADDRESS:PORT  wait for a connection (an emulator);
//                                     without an address on loopback only
//   connect:HOST:PORT                 connect out (a network serial bridge,
//                                     or the client to a listening server);
//                                     tcp:HOST:PORT, the client's first
//                                     spelling, is the same
// each optionally followed by ",ip232" for the IP232 framing. An IPv6
// address is written in brackets: listen:[::1]:25232.
struct NetworkEndpoint {
    enum class Role { Listen, Connect };
    Role role = Role::Listen;
    std::string host; // empty: loopback (listen only)
    std::string port; // decimal; "0" lets the system choose (listen only)
    bool ip232 = false;
};

// Nothing when `device` is a device path. Throws std::invalid_argument,
// saying what is wrong, for a network form that is not well made.
std::optional<NetworkEndpoint> ParseNetworkEndpoint(std::string_view device);

// "PORT" or "ADDRESS:PORT", as after "listen:": where another listener of
// the program (the web page) listens; without an address, on loopback.
// Throws std::invalid_argument, saying what is wrong.
NetworkEndpoint ParseListenAddress(std::string_view text);

// "HOST:PORT", with brackets around an IPv6 address.
std::string HostPortText(const std::string& host, const std::string& port);

} // namespace torvane
