// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/network/ConnectingSource.h"

#include "link/SystemError.h"
#include "link/network/ListeningSource.h"
#include "link/network/StallWatchedConnection.h"

namespace torvane {

ConnectingSource::ConnectingSource(std::vector<SocketAddress> addresses, std::string target, bool ip232,
                                   PortEvents& events, TickSource& ticks)
    : addresses_(std::move(addresses)), target_(std::move(target)), ip232_(ip232), events_(events), ticks_(ticks)
{
}

ConnectingSource::~ConnectingSource()
{
    // A connection still under way when the source is destroyed is closed here.
    if (attempt_ != NoSocket)
        CloseSocket(attempt_);
}

// Each call does at most one step: a turn of a pause, starting a connection to the current
// address, or waiting up to one turn for it to settle and then checking its result.
std::unique_ptr<Device> ConnectingSource::Acquire()
{
    if (pauseTurns_ > 0) {
        --pauseTurns_;
        PauseOneTurn();
        return nullptr;
    }
    if (attempt_ == NoSocket) {
        int error = 0;
        attempt_ = StartConnect(addresses_[next_], error);
        // The turn count restarts with each new attempt, so every address gets its full
        // ConnectTurns.
        attemptTurns_ = 0;
        if (attempt_ == NoSocket) {
            Failed(error);
            return nullptr;
        }
    }
    if (!ConnectSettled(attempt_, AbsentTurnMs)) {
        // At 500 turns of about 10 ms each, an address that does not answer is given up after
        // roughly five seconds.
        if (++attemptTurns_ >= ConnectTurns)
            Failed(ConnectTimedOut);
        return nullptr;
    }
    if (const int error = ConnectResult(attempt_); error != 0) {
        Failed(error);
        return nullptr;
    }
    // The socket leaves attempt_ so neither the destructor nor Failed closes it. next_ and
    // failureLogged_ are reset so that after the next loss the attempts start at the first address
    // and the first failure is logged again.
    const SocketHandle connection = attempt_;
    attempt_ = NoSocket;
    next_ = 0;
    failureLogged_ = false;
    events_.PortNotice("Connected to " + PeerAddressOf(connection).Text());
    events_.NewPeer();
    return std::make_unique<StallWatchedConnection>(ConnectionPort(connection, ip232_), ticks_);
}

void ConnectingSource::Failed(int error)
{
    if (attempt_ != NoSocket)
        CloseSocket(attempt_);
    attempt_ = NoSocket;
    if (!failureLogged_) {
        events_.PortNotice("Cannot connect to " + target_ + ": " + SystemErrorText(error) + "; trying again");
        failureLogged_ = true;
    }
    // When more addresses remain, the next Acquire tries one at once. With two addresses, a
    // failure on 0 moves to 1. A failure on 1 makes next_ 2, which is not below 2, so it goes back
    // to 0 and pauses 100 turns.
    if (++next_ < addresses_.size())
        return;
    next_ = 0;
    pauseTurns_ = PauseTurns;
    // A turn that failed at once still takes its time.
    PauseOneTurn();
}

std::string ConnectingSource::DeviceGone(int loss)
{
    // After a lost connection the same pause runs before the first reconnect.
    pauseTurns_ = PauseTurns;
    return ConnectionClosedLine(loss);
}

} // namespace torvane
