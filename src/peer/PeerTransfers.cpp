// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/PeerTransfers.h"

#include <array>

namespace torvane {

namespace {

// The server answers at once; a long silence means it is gone.
constexpr int AnswerTimeoutMs = 5000;
// A server that did not get the end of a save intact asks for it again at
// once; this long without a word, it has taken it.
constexpr int EndTakenMs = 200;
// Repeats, either way, for one packet before giving up.
constexpr int MaxRepeats = 16;
constexpr size_t BlockSize = 255;

} // namespace

std::string TransferResult::Message() const
{
    switch (outcome) {
    case TransferOutcome::Done: return {};
    case TransferOutcome::NoEcho: return "no answer to 0x10 (expected 0xEF within a second)";
    case TransferOutcome::NoAnswer: return "the server stopped answering";
    case TransferOutcome::OpenError: return "the server could not open the file (ptOpenError)";
    case TransferOutcome::Unexpected: {
        static const char digits[] = "0123456789ABCDEF";
        return std::string("unexpected answer 0x") + digits[reply >> 4] + digits[reply & 0xF] + " from the server";
    }
    case TransferOutcome::TooManyErrors: return "the line keeps damaging packets; giving up";
    case TransferOutcome::Noise:
        return "bytes keep coming without a pause, which no server does: is another program or device on the line?";
    case TransferOutcome::Lost:
        return "a repeat request was damaged as well, so the transfer cannot go on safely; try again";
    case TransferOutcome::EmptyBlock:
        return "a data packet without data came, which no server sends: is another program or device on the line?";
    case TransferOutcome::TooLong: return "more data came than the load can hold";
    }
    return {};
}

// Waits out the rest of a damaged packet; false, with the outcome set, when
// the line does not fall quiet.
bool PeerTransfers::DrainLine(TransferResult& result)
{
    if (peer_.DiscardInput())
        return true;
    result.outcome = TransferOutcome::Noise;
    return false;
}

bool PeerTransfers::Exchange(const std::vector<uint8_t>& message, PeerPacket& reply, TransferResult& result)
{
    peer_.SendRaw(message);
    bool askedRepeat = false;
    for (int repeats = 0; repeats < MaxRepeats; ++repeats) {
        switch (peer_.ReceivePacket(reply, AnswerTimeoutMs)) {
        case PeerReceive::NoAnswer: result.outcome = TransferOutcome::NoAnswer; return false;
        case PeerReceive::Ok:
            if (reply.type != ptRepeat)
                return true;
            // After our own repeat request, the server's ptRepeat means it
            // could not read that request: its last packet is gone.
            if (askedRepeat) {
                result.outcome = TransferOutcome::Lost;
                return false;
            }
            ++result.repeatsGiven;
            if (!DrainLine(result))
                return false;
            peer_.SendRaw(message);
            break;
        case PeerReceive::TimedOut:
        case PeerReceive::BadHeader:
        case PeerReceive::BadPayload:
            ++result.repeatsAsked;
            if (!DrainLine(result))
                return false;
            peer_.SendStatus(ptRepeat);
            askedRepeat = true;
            break;
        }
    }
    result.outcome = TransferOutcome::TooManyErrors;
    return false;
}

// Opens the transaction and sends the request; true once the server
// accepted it with ptOk.
bool PeerTransfers::Request(uint8_t type, std::span<const uint8_t> name, TransferResult& result)
{
    if (!peer_.OpenTransaction()) {
        result.outcome = TransferOutcome::NoEcho;
        return false;
    }
    PeerPacket reply;
    try {
        if (!Exchange(Peer::Encode(type, name), reply, result))
            return false;
    } catch (const PeerStopped&) {
        // The server has the request and answers it at once: a ptOk puts
        // it inside the transfer, which the stop then ends.
        if (peer_.ReceivePacket(reply, AnswerTimeoutMs) == PeerReceive::Ok && reply.type == ptOk)
            peer_.SendStatus(ptCancel);
        throw;
    }
    if (reply.type == ptOk)
        return true;
    result.outcome = reply.type == ptOpenError ? TransferOutcome::OpenError : TransferOutcome::Unexpected;
    result.reply = reply.type;
    return false;
}

// Ends a transfer that went wrong, so that the server closes its file.
void PeerTransfers::Cancel(TransferResult& result, uint8_t reply)
{
    if (result.outcome == TransferOutcome::Done) {
        result.outcome = TransferOutcome::Unexpected;
        result.reply = reply;
    }
    if (result.outcome != TransferOutcome::NoAnswer)
        peer_.SendStatus(ptCancel);
}

// Left inside the transfer, the server would take the next 0x10 for the
// C64 breaking it off, and leave it unanswered.
void PeerTransfers::CancelOnStop(const std::function<void()>& steps)
{
    try {
        steps();
    } catch (const PeerStopped&) {
        peer_.SendStatus(ptCancel);
        throw;
    }
}

TransferResult PeerTransfers::Load(std::span<const uint8_t> name, const Sink& sink, const Progress& progress,
                                   uint64_t mostBytes)
{
    TransferResult result;
    if (Request(ptLoad, name, result))
        CancelOnStop([&] { ReceiveBlocks(sink, progress, mostBytes, result); });
    return result;
}

void PeerTransfers::ReceiveBlocks(const Sink& sink, const Progress& progress, uint64_t mostBytes,
                                  TransferResult& result)
{
    const auto next = Peer::Encode(ptOk, {});
    PeerPacket reply;
    for (;;) {
        if (!Exchange(next, reply, result) || (reply.type != ptData && reply.type != ptEnd)) {
            Cancel(result, reply.type);
            return;
        }
        if (reply.type == ptEnd)
            return;
        // A line that sends either would keep the load going for ever.
        if (reply.payload.empty())
            result.outcome = TransferOutcome::EmptyBlock;
        else if (reply.payload.size() > mostBytes - result.bytes)
            result.outcome = TransferOutcome::TooLong;
        if (result.outcome != TransferOutcome::Done) {
            Cancel(result, reply.type);
            return;
        }
        sink(reply.payload);
        result.bytes += reply.payload.size();
        if (progress)
            progress(result.bytes);
    }
}

TransferResult PeerTransfers::Save(std::span<const uint8_t> name, const Source& source, const Progress& progress)
{
    TransferResult result;
    if (!Request(ptSave, name, result))
        return result;
    bool allTaken = false;
    CancelOnStop([&] { allTaken = SendBlocks(source, progress, result); });
    if (allTaken && EndSave(result))
        throw PeerStopped();
    return result;
}

bool PeerTransfers::SendBlocks(const Source& source, const Progress& progress, TransferResult& result)
{
    std::array<uint8_t, BlockSize> block{};
    PeerPacket reply;
    while (const size_t length = source(block)) {
        if (!Exchange(Peer::Encode(ptData, std::span(block).first(length)), reply, result) || reply.type != ptOk) {
            Cancel(result, reply.type);
            return false;
        }
        result.bytes += length;
        if (progress)
            progress(result.bytes);
    }
    return true;
}

// The server answers nothing to the end of a save, but asks for it again
// when it came damaged: without it, a save over an existing file would
// not take that file's place.
bool PeerTransfers::EndSave(TransferResult& result)
{
    bool stopped = false;
    const auto receive = [&](PeerPacket& reply) {
        try {
            return peer_.ReceivePacket(reply, EndTakenMs);
        } catch (const PeerStopped&) {
            stopped = true;
            return peer_.ReceivePacket(reply, EndTakenMs);
        }
    };
    const auto end = Peer::Encode(ptEnd, {});
    peer_.SendRaw(end);
    for (int repeats = 0; repeats < MaxRepeats; ++repeats) {
        PeerPacket reply;
        const PeerReceive received = receive(reply);
        if (received == PeerReceive::NoAnswer)
            return stopped;
        if (received == PeerReceive::Ok && reply.type != ptRepeat) {
            result.outcome = TransferOutcome::Unexpected;
            result.reply = reply.type;
            return stopped;
        }
        // ptRepeat, or a damaged packet that can only have been one.
        ++result.repeatsGiven;
        if (!DrainLine(result))
            return stopped;
        peer_.SendRaw(end);
    }
    result.outcome = TransferOutcome::TooManyErrors;
    return stopped;
}

} // namespace torvane
