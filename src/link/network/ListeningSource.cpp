// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/ListeningSource.h"

#include "link/SystemError.h"
#include "link/network/StallWatchedConnection.h"

namespace torvane {

ListeningSource::ListeningSource(SocketHandle listener, bool ip232, PortEvents& events, TickSource& ticks)
    : listener_(listener), ip232_(ip232), events_(events), ticks_(ticks)
{
}

ListeningSource::~ListeningSource()
{
    CloseSocket(listener_);
}

std::unique_ptr<Device> ListeningSource::Acquire()
{
    // Waits up to one turn for a pending connection; a quiet listener ends the turn with no
    // device.
    if (!ConnectionWaiting(listener_, AbsentTurnMs))
        return nullptr;
    SocketAddress peer;
    const SocketHandle connection = AcceptConnection(listener_, peer);
    if (connection == NoSocket) {
        // Gone before it was taken, or the system is out of descriptors:
        // the turn ends as a turn without a device.
        PauseOneTurn();
        return nullptr;
    }
    events_.PortNotice("Connection from " + peer.Text());
    // NewPeer follows the notice, so the log shows where the new peer came from.
    events_.NewPeer();
    return std::make_unique<StallWatchedConnection>(ConnectionPort(connection, ip232_), ticks_);
}

// Runs on idle turns while a connection is held. A second connection that is waiting is accepted
// and closed at once, and the refusal is logged. When AcceptConnection yields no socket, nothing
// happens.
void ListeningSource::WhileHeld()
{
    SocketAddress peer;
    const SocketHandle second = AcceptConnection(listener_, peer);
    if (second == NoSocket)
        return;
    CloseSocket(second);
    events_.PortNotice("Connection from " + peer.Text() + " refused: another connection is open");
}

std::string ListeningSource::DeviceGone(int loss)
{
    // There is no pause here, unlike a connecting source: the listener simply waits for the next
    // peer.
    return ConnectionClosedLine(loss);
}

std::string ConnectionClosedLine(int loss)
{
    // A loss of 0 means the peer closed the stream; any other value is a system error code and
    // gets its text.
    if (loss == 0)
        return "Connection closed";
    return "Connection closed: " + SystemErrorText(loss);
}

} // namespace torvane
