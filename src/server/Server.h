#pragma once

#include "link/Link.h"
#include "link/Operator.h"
#include "packet/PacketLayer.h"
#include "server/ServerState.h"

#include <cstdint>
#include <string>

namespace torvane {

// The file server: a state machine turned one step per call. The handlers
// of each subsystem live in their own file (ServerLoop.cpp for the frame
// and the request states, Transfers.cpp for loads and saves).
class Server {
public:
    Server(Operator& op, Link& link, PacketLayer& packets);

    // The Start button: opens the chosen port and serves until the user
    // aborts, then closes the main window. Errors from the port set-up or
    // from file operations propagate to the caller.
    void Start();
    // Runs the handler of the current state once.
    void Step();

    TServerState State = ssWaitCommand;
    uint8_t CommandByte = 0;

private:
    void WaitCommand();
    void ReadRequest();
    void Unavailable(const char* what, TPacketType reply);

    Operator& op_;
    Link& link_;
    PacketLayer& packets_;
};

} // namespace torvane
