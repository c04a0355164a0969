// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/NetworkEndpoint.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace torvane {

namespace {

constexpr std::string_view ListenPrefix = "listen:";
constexpr std::string_view ConnectPrefix = "connect:";
constexpr std::string_view TcpPrefix = "tcp:";
constexpr std::string_view Ip232Suffix = ",ip232";

// Allowing at most five digits keeps stoi far from overflow. "65536" passes the digit test but
// fails the range check. "00080" is accepted as 80. A value of 0 is allowed only where zeroAllowed
// is set, which is the listener case.
bool IsPortNumber(std::string_view text, bool zeroAllowed)
{
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    const int value = std::stoi(std::string(text));
    return value <= 65535 && (value > 0 || zeroAllowed);
}

// "HOST:PORT", "[V6]:PORT", or for a listener also just "PORT".
void SplitHostPort(std::string_view text, NetworkEndpoint& endpoint, std::string_view whole)
{
    const bool listen = endpoint.role == NetworkEndpoint::Role::Listen;
    const auto bad = [&](const std::string& what) {
        return std::invalid_argument("\"" + std::string(whole) + "\": " + what);
    };
    // The last colon splits host from port, so "[::1]:25232" splits just before "25232".
    const auto colon = text.rfind(':');
    std::string_view host = colon == std::string_view::npos ? std::string_view() : text.substr(0, colon);
    const std::string_view port = colon == std::string_view::npos ? text : text.substr(colon + 1);
    // Brackets are stripped from an IPv6 host. A host that still holds a colon without brackets is
    // rejected.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string_view::npos)
        throw bad("write an IPv6 address in brackets, as [::1]:25232");
    // A listener may give only "PORT", with no colon, and gets an empty host. ":25232" is rejected
    // because a colon was written with nothing before it. A connection always needs a host.
    if (host.empty() && (!listen || colon != std::string_view::npos))
        throw bad(listen ? "the address before the port is empty" : "expected connect:HOST:PORT");
    if (!IsPortNumber(port, listen))
        throw bad(listen ? "the port must be a number from 0 to 65535" : "the port must be a number from 1 to 65535");
    endpoint.host = std::string(host);
    endpoint.port = std::string(port);
}

} // namespace

std::optional<NetworkEndpoint> ParseNetworkEndpoint(std::string_view text)
{
    NetworkEndpoint endpoint;
    std::string_view rest;
    // Text with none of the prefixes gives nullopt, so a serial device path falls through to the
    // serial opener.
    if (text.starts_with(ListenPrefix)) {
        endpoint.role = NetworkEndpoint::Role::Listen;
        rest = text.substr(ListenPrefix.size());
    } else if (text.starts_with(ConnectPrefix) || text.starts_with(TcpPrefix)) {
        endpoint.role = NetworkEndpoint::Role::Connect;
        // The first colon ends both "connect:" and "tcp:", so one substr serves either prefix.
        rest = text.substr(text.find(':') + 1);
    } else {
        return std::nullopt;
    }
    // The suffix is removed before splitting, so it never ends up in the port.
    // "listen:25232,ip232" gives Listen, ip232 set, an empty host and port "25232".
    if (rest.ends_with(Ip232Suffix)) {
        endpoint.ip232 = true;
        rest.remove_suffix(Ip232Suffix.size());
    }
    SplitHostPort(rest, endpoint, text);
    return endpoint;
}

NetworkEndpoint ParseListenAddress(std::string_view text)
{
    NetworkEndpoint endpoint;
    // Bare text has no prefix or suffix here, so which rules SplitHostPort applies depends on the
    // default role of NetworkEndpoint.
    SplitHostPort(text, endpoint, text);
    return endpoint;
}

std::string HostPortText(const std::string& host, const std::string& port)
{
    // A colon in the host means IPv6, so host "::1" with port "25232" becomes "[::1]:25232".
    if (host.find(':') != std::string::npos)
        return "[" + host + "]:" + port;
    return host + ":" + port;
}

} // namespace torvane
