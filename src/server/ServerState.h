// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace torvane {

// The server's states, each run by one Server::Step handler; ssWaitCommand is the initial state
// and the one a request, transfer or command returns to when it ends or fails.
enum TServerState : uint8_t {
    ssWaitCommand,
    ssReadRequest,
    ssLoadName,
    ssOpenForLoad,
    ssLoadAwait,
    ssLoadBlock,
    ssSaveName,
    ssOpenForSave,
    ssSaveAwait,
    ssSaveAck,
    ssCommandParse,
    ssCommandRun,
    ssListBuild,
    ssListAwait,
    ssListChunk,
};

} // namespace torvane
