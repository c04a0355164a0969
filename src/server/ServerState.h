#pragma once

#include <cstdint>

namespace torvane {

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
