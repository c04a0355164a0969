/*
 * Makes outgoing connections for a reattaching port, spreading one non-blocking attempt over
 * several calls of Acquire, one call per turn. Acquire starts a connect to the current address,
 * polls it for writability, and returns ConnectionPort's result once the connect succeeded. A
 * failure moves to the next resolved address; after the last one it goes back to the first and
 * sits out PauseTurns later calls, which also happens after DeviceGone. Only the first failure
 * since the last success is logged.
 */
#include "link/ConnectingSource.h"

#include "link/ListeningSource.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace torvane {

ConnectingSource::ConnectingSource(std::vector<SocketAddress> addresses, std::string target, bool ip232,
                                   PortEvents& events)
    : addresses_(std::move(addresses)), target_(std::move(target)), ip232_(ip232), events_(events)
{
}

ConnectingSource::~ConnectingSource()
{
    if (attempt_ >= 0)
        ::close(attempt_);
}

std::unique_ptr<DevicePort> ConnectingSource::Acquire()
{
    if (pauseTurns_ > 0) {
        --pauseTurns_;
        PauseOneTurn();
        return nullptr;
    }
    if (attempt_ < 0) {
        attempt_ = StartConnect(addresses_[next_]);
        attemptTurns_ = 0;
        if (attempt_ < 0) {
            Failed(errno);
            return nullptr;
        }
    }
    pollfd pfd{attempt_, POLLOUT, 0};
    // Each poll that finds the connect not ready counts a turn; after ConnectTurns of them the
    // attempt is given up as a timeout.
    if (::poll(&pfd, 1, AbsentTurnMs) <= 0) {
        if (++attemptTurns_ >= ConnectTurns)
            Failed(ETIMEDOUT);
        return nullptr;
    }
    if (const int error = ConnectResult(attempt_); error != 0) {
        Failed(error);
        return nullptr;
    }
    const int connection = attempt_;
    attempt_ = -1;
    next_ = 0;
    failureLogged_ = false;
    events_.PortNotice("Connected to " + PeerAddressOf(connection).Text());
    return ConnectionPort(connection, ip232_);
}

void ConnectingSource::Failed(int error)
{
    if (attempt_ >= 0)
        ::close(attempt_);
    attempt_ = -1;
    if (!failureLogged_) {
        events_.PortNotice("Cannot connect to " + target_ + ": " + std::strerror(error) + "; trying again");
        failureLogged_ = true;
    }
    if (++next_ < addresses_.size())
        return;
    next_ = 0;
    pauseTurns_ = PauseTurns;
    // A turn that failed at once still takes its time.
    PauseOneTurn();
}

std::string ConnectingSource::DeviceGone(int loss)
{
    pauseTurns_ = PauseTurns;
    return ConnectionClosedLine(loss);
}

} // namespace torvane
