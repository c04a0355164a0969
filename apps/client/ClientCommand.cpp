// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientCommand.h"

#include "ClientFailure.h"
#include "peer/TypedName.h"

#include <cstdio>
#include <iostream>

namespace torvane {

namespace {

// The server answers at once; a long silence means it is gone.
constexpr int AnswerTimeoutMs = 5000;
// A command travels as one packet payload.
constexpr size_t MaxCommandLength = 255;

// Unknown types show in hex, so 7 becomes "0x07"; the eight bytes hold the four characters and the
// terminator.
std::string ReplyName(uint8_t type)
{
    switch (type) {
    case ptOk: return "ok";
    case ptDeleteError: return "delete error";
    case ptRenameError: return "rename error";
    case ptError: return "error";
    case ptOpenError: return "open error";
    default: {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X", type);
        return text;
    }
    }
}

// Every failure of cmd reports on standard error and gives exit status 1.
int Failed(const std::string& text, const std::string& why)
{
    std::cerr << "torvane-client: cmd " << text << ": " << why << std::endl;
    return 1;
}

} // namespace

int CommandVerb(Peer& peer, const std::string& text)
{
    // The length is checked before any transaction is opened; the message shows only the first 16
    // characters and then "...".
    if (text.size() > MaxCommandLength)
        return Failed(text.substr(0, 16) + "...", "too long: a command holds at most 255 characters");
    // A transaction that cannot be opened is worded as the NoEcho outcome, which names the two
    // 0x10 attempts.
    if (!peer.OpenTransaction())
        return Failed(text, FailureText({TransferOutcome::NoEcho}));
    // The text is sent in the C64's capitals, as TypedName gives them.
    const std::string petscii = TypedName(text);
    peer.SendPacket(ptDiskCommand, std::vector<uint8_t>(petscii.begin(), petscii.end()));

    PeerPacket reply;
    // The client waits up to 5000 ms for the single reply packet.
    switch (peer.ReceivePacket(reply, AnswerTimeoutMs)) {
    case PeerReceive::Ok: break;
    case PeerReceive::NoAnswer: return Failed(text, "the server did not answer");
    // All three damaged cases share one answer because there is no retry: a resent command might
    // be carried out twice.
    case PeerReceive::TimedOut:
    case PeerReceive::BadHeader:
    case PeerReceive::BadPayload:
        // The server does not repeat a command's answer.
        return Failed(text, "the answer arrived damaged; whether the command was carried out cannot be told");
    }
    // The reply's name is printed even when it is not ok, and only ptOk gives status 0.
    std::cout << ReplyName(reply.type) << std::endl;
    return reply.type == ptOk ? 0 : 1;
}

} // namespace torvane
