// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SystemError.h"
#include "server/FileError.h"
#include "server/ProgressPosition.h"
#include "server/RequestName.h"
#include "server/Server.h"

namespace torvane {

namespace {

// Every packet to the C64 must get through in this time.
constexpr uint16_t SendTimeoutMs = 1000;
// The C64 takes its time to answer while a transfer runs.
constexpr uint16_t NoTimeLimit = 0;
// Hidden and system files and directories cannot be loaded.
constexpr uint32_t LoadableOnly = 0;
constexpr size_t BlockSize = 255;
// Every data packet counts this much towards the bar, whatever it holds.
constexpr int64_t ProgressPerPacket = 256;

} // namespace

// The C64's answer while a transfer runs, first byte without limit.
Server::TransferReply Server::ReceiveTransferReply()
{
    packets_.ReceivePacket(NoTimeLimit);
    if (link_.AbortRequested)
        return TransferReply::Aborted;
    // A packet that begins with ptAttention ends the transfer whether it is
    // good or not: the C64 has started a new transaction. It is answered
    // all the same, as the flags say.
    if (packets_.RxPacket.PacketType == ptAttention)
        BreakOffTransfer();
    return packets_.RxPacket.Bad || link_.TimedOut ? TransferReply::Bad : TransferReply::Good;
}

void Server::EndTransfer()
{
    const std::unique_ptr<FileSource> source = std::move(XferSource);
    const std::unique_ptr<FileSink> sink = std::move(XferSink);
    XferMoved = source ? source->BytesMoved() : sink ? sink->BytesMoved() : 0;
    State = ssWaitCommand;
    if (sink)
        sink->Close();
}

void Server::BreakOffTransfer()
{
    XferSource.reset();
    XferSink.reset();
    State = ssWaitCommand;
}

void Server::FailTransfer(const std::string& reason)
{
    packets_.SendStatus(ptError, SendTimeoutMs);
    BreakOffTransfer();
    LogLine(reason);
}

std::string Server::SaveFailure(const FileError& error) const
{
    if (error.IsDiskFull())
        return "Disk full: " + XferName + " not saved";
    return "Cannot write " + XferName + ": " + SystemErrorText(error.Code());
}

void Server::ReportTransferFinished()
{
    if (op_.transfers)
        op_.transfers->TransferFinished(XferMoved);
}

// Accepts or refuses a load, save or listing request once its file is open
// (or its image built), or not.
// A late ptOk is logged; the transfer goes on all the same.
void Server::AnswerOpen(bool opened, TServerState next)
{
    if (!opened) {
        packets_.SendStatus(ptOpenError, SendTimeoutMs);
        State = ssWaitCommand;
        return;
    }
    packets_.SendStatus(ptOk, SendTimeoutMs);
    if (link_.TimedOut)
        LogLine("Timeout Error");
    State = next;
}

void Server::LoadName()
{
    XferRequest = RequestName(packets_.RxPacket);
    XferName = XferRequest.text;
    State = XferName == "$" ? ssListBuild : ssOpenForLoad;
}

void Server::OpenForLoad()
{
    ShowStatus("Sending file...");
    const auto [folder, pattern, locateError] = files_.Locate(XferRequest);
    SearchRec found;
    int error = folder ? folder->SearchFirst(found, pattern, LoadableOnly) : locateError;
    const bool matched = error == 0;
    if (matched) {
        // "games/pac*" finds "Pacman.prg" in games: keep the directory part.
        XferName.replace(XferName.size() - pattern.text.size(), pattern.text.size(), found.Name);
        XferSize = int64_t(found.FullSize);
        folder->SearchEnd(found);
    }
    ProgressCount = 0;
    SetProgressPosition(0);
    SetProgressEnabled(true);
    LogLine("Sending file:" + XferName);

    if (matched)
        XferSource = folder->OpenForLoad(
            found, [this] { return StopRequested(); }, error);
    const bool opened = XferSource != nullptr;
    AnswerOpen(opened, ssLoadAwait);
    if (!opened)
        Explain(XferName + " not sent: " + SystemErrorText(error));
    if (opened && op_.transfers)
        op_.transfers->TransferOpened(TransferObserver::Direction::Load, XferName);
}

// The C64 asks for the next block with ptOk, for the last packet again
// with ptRepeat, and stops with ptCancel; what ptEnd does differs. A
// damaged request is asked for again.
void Server::AwaitBlockRequest(TServerState sendBlock, OnEnd onEnd)
{
    switch (ReceiveTransferReply()) {
    case TransferReply::Aborted: return;
    case TransferReply::Bad: packets_.SendStatus(ptRepeat, SendTimeoutMs); return;
    case TransferReply::Good: break;
    }
    switch (packets_.RxPacket.PacketType) {
    case ptOk: State = sendBlock; break;
    case ptRepeat: packets_.SendPacket(SendTimeoutMs); break;
    case ptCancel: BreakOffTransfer(); break;
    case ptEnd:
        if (onEnd == OnEnd::Stop)
            EndTransfer();
        break;
    default: break;
    }
}

// Sends the next block that `source` gives, or ptEnd when it gives none,
// which ends the transfer; nothing when the source gave up at the user's
// stop (a file that does not answer), which is not the end.
Server::BlockSent Server::SendNextBlock(const BlockSource& source, TServerState awaitRequest)
{
    TPacket& tx = packets_.TxPacket;
    tx.Length = uint8_t(source(std::span(tx.Data).first(BlockSize)));
    if (link_.AbortRequested)
        return BlockSent::Nothing;
    if (tx.Length == 0) {
        packets_.SendStatus(ptEnd, SendTimeoutMs);
        EndTransfer();
        return BlockSent::End;
    }
    tx.PacketType = ptData;
    packets_.SendPacket(SendTimeoutMs);
    State = awaitRequest;
    return BlockSent::Data;
}

// A ptEnd from the C64 is no answer during a load: it keeps waiting.
void Server::LoadAwait()
{
    AwaitBlockRequest(ssLoadBlock, OnEnd::KeepWaiting);
}

void Server::LoadBlock()
{
    BlockSent sent = BlockSent::Nothing;
    try {
        sent = SendNextBlock([this](std::span<uint8_t> into) { return XferSource->Read(into); }, ssLoadAwait);
    } catch (const FileError& error) {
        FailTransfer("Cannot read " + XferName + ": " + SystemErrorText(error.Code()));
        return;
    }
    switch (sent) {
    case BlockSent::Data:
        ProgressCount += ProgressPerPacket;
        SetProgressPosition(ProgressPosition(ProgressCount, XferSize));
        if (op_.transfers)
            op_.transfers->TransferProgressed(XferSource->BytesMoved(), uint64_t(XferSize));
        break;
    case BlockSent::End: ReportTransferFinished(); break;
    case BlockSent::Nothing: break;
    }
}

void Server::SaveName()
{
    XferRequest = RequestName(packets_.RxPacket);
    XferName = XferRequest.text;
    LogLine("Getting file: " + XferName);
    ShowStatus("Getting file...");
    State = ssOpenForSave;
}

void Server::OpenForSave()
{
    auto [folder, name, error] = files_.Locate(XferRequest);
    if (folder)
        XferSink = folder->CreateForSave(
            name, [this] { return StopRequested(); }, error);
    const bool created = XferSink != nullptr;
    AnswerOpen(created, ssSaveAwait);
    if (!created)
        Explain(XferName + " not saved: " + SystemErrorText(error));
    if (created && op_.transfers)
        op_.transfers->TransferOpened(TransferObserver::Direction::Save, XferName);
}

void Server::SaveAwait()
{
    switch (ReceiveTransferReply()) {
    case TransferReply::Aborted: return;
    case TransferReply::Bad:
        packets_.SendStatus(ptRepeat, SendTimeoutMs);
        LogLine("Bad Received Packet");
        return;
    case TransferReply::Good: break;
    }
    const TPacket& rx = packets_.RxPacket;
    switch (rx.PacketType) {
    case ptData: try { XferSink->Write(std::span(rx.Data).first(rx.Length));
        } catch (const FileError& error) {
            FailTransfer(SaveFailure(error));
            return;
        }
        if (op_.transfers)
            op_.transfers->TransferProgressed(XferSink->BytesMoved(), 0);
        // Given up at the user's stop: the block is not acknowledged.
        if (!link_.AbortRequested)
            State = ssSaveAck;
        break;
    case ptRepeat:
        LogLine("Repeat last status packet");
        packets_.SendPacket(SendTimeoutMs);
        break;
    case ptEnd:
        // The C64 waits for no answer to its ptEnd: a save that cannot be
        // put in place is only logged.
        try {
            EndTransfer();
        } catch (const FileError& error) {
            LogLine(SaveFailure(error));
            return;
        }
        ReportTransferFinished();
        break;
    case ptCancel: BreakOffTransfer(); break;
    default: break;
    }
}

// Acknowledged a turn after the write, so that a Quit can fall in between.
void Server::SaveAck()
{
    packets_.SendStatus(ptOk, SendTimeoutMs);
    State = ssSaveAwait;
}

} // namespace torvane
