// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the C64's side of the cable, to check a set-up without a C64.
#include "ClientCommand.h"
#include "ClientDevice.h"
#include "ClientFailure.h"
#include "ClientListing.h"
#include "ClientOptions.h"
#include "ClientTransfers.h"
#include "ExitStatus.h"
#include "StopSignals.h"
#include "WatchedPort.h"
#include "link/TickSource.h"
#include "peer/Peer.h"
#include "peer/PeerTransfers.h"

#include <iostream>

using namespace torvane;

namespace {

int Ping(Peer& peer)
{
    if (!peer.OpenTransaction()) {
        std::cerr << "torvane-client: ping: " << FailureText({TransferOutcome::NoEcho}) << std::endl;
        return RuntimeErrorStatus;
    }
    // No request follows: the server need not wait for one, and takes the
    // next 0x10 at once.
    peer.SendStatus(ptCancel);
    std::cout << "Server answered 0xEF" << std::endl;
    return 0;
}

int RunVerb(Peer& peer, const ClientOptions& options)
{
    switch (options.verb) {
    case ClientVerb::Ping: return Ping(peer);
    case ClientVerb::Load: return LoadVerb(peer, options.serverName, options.localFile);
    case ClientVerb::Save: return SaveVerb(peer, options.localFile, options.serverName);
    case ClientVerb::Dir: return DirVerb(peer, options.rawPath);
    case ClientVerb::Cmd: return CommandVerb(peer, options.commandText);
    }
    return UsageErrorStatus;
}

// The verb's exit status; a stop leaves it to the caller to end the run.
int RunOnDevice(Peer& peer, const ClientOptions& options)
{
    try {
        // What an earlier run left on the line would be taken for answers.
        if (!peer.DiscardInput()) {
            std::cerr << "torvane-client: " << options.device << ": "
                      << TransferResult{TransferOutcome::Noise}.Message() << std::endl;
            return RuntimeErrorStatus;
        }
        return RunVerb(peer, options);
    } catch (const DeviceFault& fault) {
        std::cerr << "torvane-client: " << fault.what() << std::endl;
        return RuntimeErrorStatus;
    } catch (const PeerStopped&) {
        return RuntimeErrorStatus;
    }
}

} // namespace

int main(int argc, char** argv)
{
    ClientOptions options;
    if (const auto exitStatus = ParseClientOptions(argc, argv, options))
        return *exitStatus;

    MonotonicTickSource ticks;
    std::string error;
    const auto port = OpenClientDevice(options.device, ticks, error);
    if (!port) {
        std::cerr << "torvane-client: " << error << std::endl;
        return RuntimeErrorStatus;
    }
    Peer peer(*port, ticks);
    peer.RetryUnansweredAttention(ServerRequestLimitMs);
    // Before the device is open a stop has nothing to wait for.
    WatchStops();
    peer.StopWhen(StopHeld);
    const int status = RunOnDevice(peer, options);
    if (StopHeld())
        EndByHeldStop();
    return status;
}
