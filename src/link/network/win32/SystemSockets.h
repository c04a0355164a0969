// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortFailure.h"
#include "link/network/Sockets.h"

#include <string>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace torvane {

// The BSD socket calls as Winsock gives them, for the socket code that
// POSIX and Winsock share (Sockets.cpp).

using NativeSocket = SOCKET;
using SocketLength = int;

inline NativeSocket Native(SocketHandle socket)
{
    return NativeSocket(socket);
}

// Winsock works once a program has asked for it; it stays up until the
// program ends.
inline void StartSockets()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

// A resolver's error (getaddrinfo's result) for `naming`: a Winsock error
// code, which the system describes.
inline PortFailure ResolverFailure(int result, const std::string& naming)
{
    return PortFailure{naming, "", result};
}

} // namespace torvane
