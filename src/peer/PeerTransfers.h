// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Peer.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace torvane {

enum class TransferOutcome {
    Done,
    NoEcho,     // 0x10 was not answered with 0xEF
    NoAnswer,   // the server fell silent
    OpenError,  // ptOpenError: no such file to load, or it cannot be created
    Unexpected, // an answer that has no place in a transfer
    TooManyErrors,
    // Bytes kept coming without a pause where the line should have fallen
    // quiet: something other than a server is talking.
    Noise,
    // A repeat request was damaged on its way as well: the server has
    // moved on and what it sent or stored cannot be told any more.
    Lost,
    // A data packet without data, which no server sends (it ends a file
    // with ptEnd): a line of zero bytes reads as a stream of them.
    EmptyBlock,
    // More data than the load's bound: a listing, which never exceeds
    // the C64's 64 KB, that does not end.
    TooLong,
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::Done;
    uint8_t reply = 0;    // the answer's type, for Unexpected
    uint64_t bytes = 0;   // data moved and acknowledged
    int repeatsAsked = 0; // damaged packets from the server asked for again
    int repeatsGiven = 0; // our packets sent again at the server's request

    // A sentence for the user, empty when the transfer is done.
    std::string Message() const;
};

// The C64's side of a load and a save, block by block as the server leads
// it: a damaged or cut-short packet from the server is asked for again
// with ptRepeat, and a packet the server asks for again is sent again.
// A transfer that cannot go on is ended with ptCancel. So is one the user
// stops (PeerStopped, from the peer's waits) once the server is inside
// it; the stop then goes on up to the caller.
class PeerTransfers {
public:
    // Receives each data block in order.
    using Sink = std::function<void(std::span<const uint8_t>)>;
    // Fills up to the span's size, returning how much; 0 at the end.
    using Source = std::function<size_t(std::span<uint8_t>)>;
    // Bytes moved so far, after each block.
    using Progress = std::function<void(uint64_t)>;

    explicit PeerTransfers(Peer& peer) : peer_(peer) {}

    // `name` goes out as it is: the C64's character set. A load that
    // brings more than `mostBytes` is given up (TooLong).
    TransferResult Load(std::span<const uint8_t> name, const Sink& sink, const Progress& progress = {},
                        uint64_t mostBytes = UINT64_MAX);
    TransferResult Save(std::span<const uint8_t> name, const Source& source, const Progress& progress = {});

private:
    bool Request(uint8_t type, std::span<const uint8_t> name, TransferResult& result);
    bool Exchange(const std::vector<uint8_t>& message, PeerPacket& reply, TransferResult& result);
    bool DrainLine(TransferResult& result);
    void Cancel(TransferResult& result, uint8_t reply);
    // Runs the part of a transfer that the server is inside of; a stop on
    // the way sends ptCancel before it goes on up.
    void CancelOnStop(const std::function<void()>& steps);
    void ReceiveBlocks(const Sink& sink, const Progress& progress, uint64_t mostBytes, TransferResult& result);
    // True when every block was taken.
    bool SendBlocks(const Source& source, const Progress& progress, TransferResult& result);
    // True when the user's stop came meanwhile: it waits for the end to be
    // taken, which is what puts the save in place.
    bool EndSave(TransferResult& result);

    Peer& peer_;
};

} // namespace torvane
