// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/Server.h"

#include "Version.h"
#include "link/PortChoice.h"

namespace torvane {

namespace {

// The C64's request must follow the echo at once.
constexpr uint16_t RequestTimeoutMs = 1000;

} // namespace

Server::Server(const ServerOperator& op, Link& link, PacketLayer& packets, HostFileSystem& files)
    : op_(op), link_(link), packets_(packets), files_(files)
{
    link_.LogNotice = [this](const std::string& line) { LogLine(line); };
    // A new emulator run, say: it finds the drive as just switched on.
    link_.PeerChanged = [this] { files_.ResetDrives(); };
}

Server::~Server()
{
    link_.LogNotice = nullptr;
    link_.PeerChanged = nullptr;
}

bool Server::Start()
{
    link_.AbortRequested = false;
    if (!OpenChosenPort()) {
        LogLine("Can't initialize port " + link_.PortName);
        if (link_.OpenFailure)
            LogLine(link_.OpenFailure->Text());
        return false;
    }
    if (op_.controls) {
        op_.controls->SetStartEnabled(false);
        op_.controls->SetPortChoiceEnabled(false);
    }
    {
        // However serving ends, by the user's stop or by an error, a save
        // in progress does not replace the file it was saving over.
        struct BreakOffOnExit {
            Server& server;
            ~BreakOffOnExit()
            {
                server.XferSource.reset();
                server.XferSink.reset();
            }
        } breakOff{*this};
        do {
            Step();
            if (link_.PortLost)
                ResumeAfterLostDevice();
        } while (!link_.AbortRequested);
    }
    if (op_.controls)
        op_.controls->SetStartEnabled(true);
    LogLine(" terminated!");
    if (op_.controls)
        op_.controls->CloseMainWindow();
    return true;
}

// The port named by the operator's port choice at this moment. Only a
// parallel port whose registers could be had is reported as initialized.
bool Server::OpenChosenPort()
{
    const std::string portName(PortNames.at(size_t(op_.settings.SelectedPort())));
    LogLine("Initialising port " + portName);
    if (!link_.OpenPort(portName))
        return false;
    if (IsParallelPort(portName))
        LogLine(portName + " initialized O.K.");
    return true;
}

// A lost device ends what was under way as a pulled cable would: the
// state's waits have run out; the C64 starts afresh once the device is back.
// A save cut off so keeps the file it was saving over.
void Server::ResumeAfterLostDevice()
{
    link_.PortLost = false;
    BreakOffTransfer();
}

void Server::Step()
{
    switch (State) {
    case ssWaitCommand: WaitCommand(); break;
    case ssReadRequest: ReadRequest(); break;
    case ssLoadName: LoadName(); break;
    case ssOpenForLoad: OpenForLoad(); break;
    case ssLoadAwait: LoadAwait(); break;
    case ssLoadBlock: LoadBlock(); break;
    case ssSaveName: SaveName(); break;
    case ssOpenForSave: OpenForSave(); break;
    case ssSaveAwait: SaveAwait(); break;
    case ssSaveAck: SaveAck(); break;
    case ssCommandParse: CommandParse(); break;
    case ssCommandRun: CommandRun(); break;
    case ssListBuild: ListBuild(); break;
    case ssListAwait: ListAwait(); break;
    case ssListChunk: ListChunk(); break;
    }
}

void Server::LogLine(const std::string& text)
{
    op_.log.LogLine(text);
    link_.ProcessMessages();
}

void Server::ShowStatus(std::string_view activity)
{
    op_.log.ShowStatus(std::string(ProductTitle) + ' ' + std::string(activity));
}

void Server::Explain(const std::string& reason)
{
    if (op_.reasons)
        op_.reasons->ExplainLastLine(reason);
}

bool Server::StopRequested()
{
    link_.ProcessMessages();
    return link_.AbortRequested;
}

void Server::SetProgressPosition(int position)
{
    if (op_.progress)
        op_.progress->SetProgressPosition(position);
}

void Server::SetProgressEnabled(bool enabled)
{
    if (op_.progress)
        op_.progress->SetProgressEnabled(enabled);
}

void Server::WaitCommand()
{
    ShowStatus("Waiting...");
    LogLine("Waiting for command from C64...");
    SetProgressPosition(0);
    SetProgressEnabled(false);

    link_.TimeoutMs = 0;
    CommandByte = link_.ReceiveByte();
    // A device lost meanwhile brought no byte.
    if (link_.AbortRequested || link_.PortLost)
        return;
    LogLine("Action");

    link_.TimeoutMs = RequestTimeoutMs;
    link_.SendByte(CommandByte ^ 0xFF);
    if (CommandByte == ptAttention && !link_.TimedOut)
        State = ssReadRequest;
}

void Server::ReadRequest()
{
    packets_.ReceivePacket(RequestTimeoutMs);
    if (link_.AbortRequested)
        return;

    if (!packets_.RxPacket.Bad && !link_.TimedOut) {
        switch (packets_.RxPacket.PacketType) {
        case ptLoad: State = ssLoadName; break;
        case ptSave: State = ssSaveName; break;
        case ptDiskCommand: State = ssCommandParse; break;
        // The other side opened the transaction only to see it answered
        // (torvane-client's ping) and ends it: no request is coming.
        case ptCancel: State = ssWaitCommand; break;
        default: break; // not a request: wait for one under the same limit
        }
        return;
    }
    if (packets_.RxPacket.Bad)
        LogLine("Header CRC error!!");
    if (link_.TimedOut)
        LogLine("TimeOut error");
    State = ssWaitCommand;
}

} // namespace torvane
