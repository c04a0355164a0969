// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/Link.h"
#include "link/PortChoice.h"
#include "link/SystemPortOpener.h"
#include "link/TickSource.h"
#include "packet/PacketLayer.h"
#include "server/RepeatCollapsingLog.h"
#include "server/Server.h"
#include "server/hostfs/DriveMap.h"
#include "server/hostfs/HostFileSystem.h"

#include <string>

namespace torvane {

// What a front end chooses at start.
struct ServerSettings {
    DeviceMap devices;
    DriveMap drives;
    // The root of the default drive; a relative folder is taken from the
    // current directory when the stack is built.
    std::string servedFolder = ".";
};

// The server wired to the real clock and devices; a front end owns one and
// implements the operator's jobs it has and the message pump. Its log gets
// runs of repeated lines collapsed, whichever front end shows it.
struct ServerStack {
    ServerStack(const ServerOperator& op, MessagePump& pump, const ServerSettings& settings)
        : log(op.log, op.reasons), opener(settings.devices), link(pump, ticks, opener), packets(link),
          files(settings.servedFolder, settings.drives),
          server(ServerOperator{log, op.settings, op.progress, op.controls, op.transfers, &log}, link, packets, files)
    {
    }

    // The Start button, as Server::Start; however serving ends, a run of
    // repeats still being counted is logged.
    bool Serve()
    {
        try {
            const bool served = server.Start();
            log.Flush();
            return served;
        } catch (...) {
            log.Flush();
            throw;
        }
    }

    RepeatCollapsingLog log;
    MonotonicTickSource ticks;
    SystemPortOpener opener;
    Link link;
    PacketLayer packets;
    HostFileSystem files;
    Server server;
};

} // namespace torvane
