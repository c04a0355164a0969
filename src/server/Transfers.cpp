#include "server/RequestName.h"
#include "server/ProgressPosition.h"
#include "server/Server.h"
#include "server/hostfs/WindowsName.h"

namespace torvane {

namespace {

// Every packet to the C64 must get through in this time.
constexpr uint16_t SendTimeoutMs = 1000;
constexpr size_t BlockSize = 255;
// Every data packet counts this much towards the bar, whatever it holds.
constexpr int64_t ProgressPerPacket = 256;

} // namespace

// The C64's answer while a transfer runs, first byte without limit.
Server::TransferReply Server::ReceiveTransferReply()
{
    link_.TimeoutMs = 0;
    packets_.ReceivePacket();
    if (link_.AbortRequested)
        return TransferReply::Aborted;
    // A packet that begins with ptAttention ends the transfer whether it is
    // good or not: the C64 has started a new transaction. It is answered
    // all the same, as the flags say.
    if (packets_.RxPacket.PacketType == ptAttention)
        EndTransfer();
    return packets_.RxPacket.Bad || link_.TimedOut ? TransferReply::Bad : TransferReply::Good;
}

void Server::EndTransfer()
{
    XferFile.Close();
    State = ssWaitCommand;
}

void Server::FinishTransfer()
{
    EndTransfer();
    if (op_.transfers)
        op_.transfers->TransferFinished(XferFile.BytesMoved());
}

// Accepts or refuses a load or save request once its file is open, or not.
// A late ptOk is logged; the transfer goes on all the same.
void Server::AnswerOpen(bool opened, TServerState next)
{
    link_.TimeoutMs = SendTimeoutMs;
    if (!opened) {
        packets_.SendStatus(ptOpenError);
        State = ssWaitCommand;
        return;
    }
    packets_.SendStatus(ptOk);
    if (op_.transfers) {
        using enum TransferObserver::Direction;
        op_.transfers->TransferOpened(next == ssLoadAwait ? Load : Save, XferName);
    }
    if (link_.TimedOut)
        LogLine("Timeout Error");
    State = next;
}

void Server::LoadName()
{
    XferName = RequestName(packets_.RxPacket);
    State = XferName == "$" ? ssListBuild : ssOpenForLoad;
}

bool Server::OpenXferFileForLoad()
{
    const auto path = files_.ResolveExisting(XferName);
    return path && XferFile.OpenForLoad(*path);
}

void Server::OpenForLoad()
{
    ShowStatus("Sending file...");
    // Hidden and system files and directories cannot be loaded.
    const bool found = files_.SearchFirst(SearchRec, XferName, 0) == 0;
    if (found) {
        // "games/pac*" finds "Pacman.prg" in games: keep the directory part.
        XferName = XferName.substr(0, DirectoryPartLength(XferName)) + SearchRec.Name;
        XferSize = int64_t(SearchRec.FullSize);
        files_.SearchEnd(SearchRec);
    }
    ProgressCount = 0;
    SetProgressPosition(0);
    SetProgressEnabled(true);
    LogLine("Sending file:" + XferName);

    AnswerOpen(found && OpenXferFileForLoad(), ssLoadAwait);
}

void Server::LoadAwait()
{
    switch (ReceiveTransferReply()) {
    case TransferReply::Aborted: return;
    case TransferReply::Bad:
        link_.TimeoutMs = SendTimeoutMs;
        packets_.SendStatus(ptRepeat);
        return;
    case TransferReply::Good: break;
    }
    switch (packets_.RxPacket.PacketType) {
    case ptOk: State = ssLoadBlock; break;
    case ptRepeat:
        link_.TimeoutMs = SendTimeoutMs;
        packets_.SendPacket();
        break;
    case ptCancel: EndTransfer(); break;
    default: break; // ptEnd and the rest: keep waiting
    }
}

void Server::LoadBlock()
{
    link_.TimeoutMs = SendTimeoutMs;
    TPacket& tx = packets_.TxPacket;
    tx.Length = uint8_t(XferFile.Read(std::span(tx.Data).first(BlockSize)));
    if (tx.Length == 0) {
        packets_.SendStatus(ptEnd);
        FinishTransfer();
        return;
    }
    tx.PacketType = ptData;
    packets_.SendPacket();
    ProgressCount += ProgressPerPacket;
    SetProgressPosition(ProgressPosition(ProgressCount, XferSize));
    State = ssLoadAwait;
}

void Server::SaveName()
{
    XferName = RequestName(packets_.RxPacket);
    LogLine("Getting file: " + XferName);
    ShowStatus("Getting file...");
    State = ssOpenForSave;
}

void Server::OpenForSave()
{
    const auto path = files_.ResolveForCreate(XferName);
    AnswerOpen(path && XferFile.Create(*path), ssSaveAwait);
}

void Server::SaveAwait()
{
    switch (ReceiveTransferReply()) {
    case TransferReply::Aborted: return;
    case TransferReply::Bad:
        link_.TimeoutMs = SendTimeoutMs;
        packets_.SendStatus(ptRepeat);
        LogLine("Bad Received Packet");
        return;
    case TransferReply::Good: break;
    }
    const TPacket& rx = packets_.RxPacket;
    switch (rx.PacketType) {
    case ptData:
        // A failed or short write throws: the block is never acknowledged.
        XferFile.Write(std::span(rx.Data).first(rx.Length));
        State = ssSaveAck;
        break;
    case ptRepeat:
        LogLine("Repeat last status packet");
        link_.TimeoutMs = SendTimeoutMs;
        packets_.SendPacket();
        break;
    case ptEnd: FinishTransfer(); break;
    case ptCancel: EndTransfer(); break;
    default: break;
    }
}

// Acknowledged a turn after the write, so that a Quit can fall in between.
void Server::SaveAck()
{
    link_.TimeoutMs = SendTimeoutMs;
    packets_.SendStatus(ptOk);
    State = ssSaveAwait;
}

} // namespace torvane
