// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortFailure.h"
#include "link/network/Sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

namespace torvane {

// The BSD socket calls as POSIX gives them, for the socket code that POSIX
// and Winsock share (Sockets.cpp).

using NativeSocket = int;
using SocketLength = socklen_t;

inline NativeSocket Native(SocketHandle socket)
{
    return NativeSocket(socket);
}

// POSIX sockets need no start.
inline void StartSockets() {}

// A resolver's error (getaddrinfo's result) for `naming`: its own words, or
// for EAI_SYSTEM the system's error.
inline PortFailure ResolverFailure(int result, const std::string& naming)
{
    if (result == EAI_SYSTEM)
        return PortFailure{naming, "", errno};
    return PortFailure{naming, "", 0, gai_strerror(result)};
}

} // namespace torvane
