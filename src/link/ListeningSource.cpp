/*
 * Serves a listening socket as a device source. Each Acquire waits one turn for a caller, accepts
 * it non-blocking, logs the peer and returns a connection port for it. While a connection is held,
 * WhileHeld accepts any further caller and closes it at once, so only one peer is served at a
 * time. The listener is owned here and closed on destruction.
 */
#include "link/ListeningSource.h"

#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace torvane {

ListeningSource::ListeningSource(int listener, bool ip232, PortEvents& events)
    : listener_(listener), ip232_(ip232), events_(events)
{
}

ListeningSource::~ListeningSource()
{
    ::close(listener_);
}

int ListeningSource::Accept(SocketAddress& peer) const
{
    // The length is reset to the full storage before each accept, because accept4 replaces it with
    // the length of the peer's address.
    peer.length = sizeof peer.storage;
    return accept4(listener_, reinterpret_cast<sockaddr*>(&peer.storage), &peer.length, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

std::unique_ptr<DevicePort> ListeningSource::Acquire()
{
    pollfd pfd{listener_, POLLIN, 0};
    if (::poll(&pfd, 1, AbsentTurnMs) <= 0)
        return nullptr;
    SocketAddress peer;
    const int connection = Accept(peer);
    if (connection < 0) {
        // Gone before it was taken, or the system is out of descriptors:
        // the turn ends as a turn without a device.
        PauseOneTurn();
        return nullptr;
    }
    events_.PortNotice("Connection from " + peer.Text());
    return ConnectionPort(connection, ip232_);
}

void ListeningSource::WhileHeld()
{
    SocketAddress peer;
    const int second = Accept(peer);
    if (second < 0)
        return;
    ::close(second);
    events_.PortNotice("Connection from " + peer.Text() + " refused: another connection is open");
}

std::string ListeningSource::DeviceGone(int loss)
{
    return ConnectionClosedLine(loss);
}

std::string ConnectionClosedLine(int loss)
{
    if (loss == 0)
        return "Connection closed";
    return std::string("Connection closed: ") + std::strerror(loss);
}

} // namespace torvane
