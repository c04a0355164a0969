#pragma once

#include "link/Link.h"
#include "link/PortChoice.h"
#include "link/SerialPort.h"
#include "link/TickSource.h"
#include "packet/PacketLayer.h"
#include "server/Server.h"
#include "server/hostfs/DriveMap.h"
#include "server/hostfs/HostFileSystem.h"

namespace torvane {

// What a front end chooses at start.
struct ServerSettings {
    DeviceMap devices;
    DriveMap drives;
};

// The server wired to the real clock and devices; a front end owns one and
// implements the Operator it talks to.
struct ServerStack {
    ServerStack(Operator& op, const ServerSettings& settings)
        : opener(settings.devices), link(op, ticks, opener), packets(link), files(settings.drives),
          server(op, link, packets, files)
    {
    }

    MonotonicTickSource ticks;
    DevicePortOpener opener;
    Link link;
    PacketLayer packets;
    HostFileSystem files;
    Server server;
};

} // namespace torvane
