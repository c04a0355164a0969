#include "server/Server.h"

namespace torvane {

namespace {

// The C64's request must follow the echo at once.
constexpr uint16_t RequestTimeoutMs = 1000;

} // namespace

Server::Server(Operator& op, Link& link, PacketLayer& packets, HostFileSystem& files)
    : op_(op), link_(link), packets_(packets), files_(files)
{
}

void Server::Start()
{
    link_.AbortRequested = false;
    if (!link_.OpenSelectedPort()) {
        op_.LogLine("Can't initialize port " + link_.PortName);
        return;
    }
    op_.SetStartEnabled(false);
    op_.SetPortChoiceEnabled(false);
    do
        Step();
    while (!link_.AbortRequested);
    op_.SetStartEnabled(true);
    op_.LogLine(" terminated!");
    op_.CloseMainWindow();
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
    case ssCommandParse:
    case ssCommandRun: Unavailable("Disk commands", ptError); break;
    case ssListBuild:
    case ssListAwait:
    case ssListChunk: Unavailable("Directory listings", ptOpenError); break;
    }
}

void Server::WaitCommand()
{
    op_.ShowStatus("Torvane V5.2 Waiting...");
    op_.LogLine("Waiting for command from C64...");
    op_.SetProgressPosition(0);
    op_.SetProgressEnabled(false);

    link_.TimeoutMs = 0;
    CommandByte = link_.ReceiveByte();
    if (link_.AbortRequested)
        return;
    op_.LogLine("Action");

    link_.TimeoutMs = RequestTimeoutMs;
    link_.SendByte(CommandByte ^ 0xFF);
    if (CommandByte == ptAttention && !link_.TimedOut)
        State = ssReadRequest;
}

void Server::ReadRequest()
{
    link_.TimeoutMs = RequestTimeoutMs;
    packets_.ReceivePacket();
    if (link_.AbortRequested)
        return;

    if (!packets_.RxPacket.Bad && !link_.TimedOut) {
        switch (packets_.RxPacket.PacketType) {
        case ptLoad: State = ssLoadName; break;
        case ptSave: State = ssSaveName; break;
        case ptDiskCommand: State = ssCommandParse; break;
        default: break; // not a request: wait for one under the same limit
        }
        return;
    }
    if (packets_.RxPacket.Bad)
        op_.LogLine("Header CRC error!!");
    if (link_.TimedOut)
        op_.LogLine("TimeOut error");
    State = ssWaitCommand;
}

// A request this version cannot serve yet: say so on both sides.
void Server::Unavailable(const char* what, TPacketType reply)
{
    op_.LogLine(std::string(what) + " are not available in this version");
    packets_.SendStatus(reply);
    State = ssWaitCommand;
}

} // namespace torvane
