// Plays the C64's side of the cable, to check a set-up without a C64.
#include "ClientCommand.h"
#include "ClientDevice.h"
#include "ClientFailure.h"
#include "ClientListing.h"
#include "ClientTransfers.h"
#include "CommandLine.h"
#include "PlatformTexts.h"
#include "WatchedPort.h"
#include "link/TickSource.h"
#include "peer/Peer.h"
#include "peer/PeerTransfers.h"

#include <CLI/CLI.hpp>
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

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"torvane-client: plays the C64's side of the cable against a running Torvane server."};
    AddVersionAndExitStatus(app, "torvane-client",
                            "  0  the verb succeeded\n"
                            "  1  it failed: no answer, no such file, a disk command not answered ok, a device\n"
                            "     that cannot be opened\n"
                            "  2  a wrong command line");
    std::string device;
    app.add_option("--device", device,
                   std::string(ClientDeviceHelp) +
                       "; or connect:HOST:PORT[,ip232] for a server listening on the network (torvane --device "
                       "COM1=listen:PORT); tcp:HOST:PORT is the same")
        ->required()
        ->check(ClientDeviceFault);
    app.require_subcommand(1);
    auto* ping = app.add_subcommand("ping", "Open a transaction and end it: send 0x10, expect 0xEF");
    std::string loadName, loadOut;
    auto* load = app.add_subcommand("load", "Load a file from the server");
    load->add_option("NAME", loadName, "Name on the server, * and ? allowed; sent in the C64's capitals")->required();
    load->add_option("OUT", loadOut, "File to store it in (default: NAME without its directory)");
    std::string saveFile, saveName;
    auto* save = app.add_subcommand("save", "Save a file to the server");
    save->add_option("FILE", saveFile, "File to send")->required()->check(CLI::ExistingFile);
    save->add_option("NAME", saveName, "Name on the server (default: FILE's own name); sent in the C64's capitals");
    std::string rawPath;
    auto* dir = app.add_subcommand("dir", "List the server's directory as a C64 shows it after LOAD\"$\",8 and LIST");
    dir->add_option("--raw", rawPath, "Also store the listing as a .prg file, load address first");
    std::string commandText;
    auto* cmd = app.add_subcommand("cmd", "Send a disk command and print the answer (ok, error, delete error, ...)");
    cmd->add_option("TEXT", commandText, "The command as the C64 types it, e.g. s:old.prg; sent in the C64's capitals")
        ->required();
    if (const auto exitStatus = ParseCommandLine(app, argc, argv, "torvane-client"))
        return *exitStatus;

    MonotonicTickSource ticks;
    std::string error;
    const auto port = OpenClientDevice(device, ticks, error);
    if (!port) {
        std::cerr << "torvane-client: " << error << std::endl;
        return RuntimeErrorStatus;
    }
    Peer peer(*port, ticks);
    peer.RetryUnansweredAttention(ServerRequestLimitMs);
    try {
        // What an earlier run left on the line would be taken for answers.
        if (!peer.DiscardInput()) {
            std::cerr << "torvane-client: " << device << ": " << TransferResult{TransferOutcome::Noise}.Message()
                      << std::endl;
            return RuntimeErrorStatus;
        }
        if (ping->parsed())
            return Ping(peer);
        if (load->parsed())
            return LoadVerb(peer, loadName, loadOut);
        if (save->parsed())
            return SaveVerb(peer, saveFile, saveName);
        if (dir->parsed())
            return DirVerb(peer, rawPath);
        if (cmd->parsed())
            return CommandVerb(peer, commandText);
    } catch (const DeviceFault& fault) {
        std::cerr << "torvane-client: " << fault.what() << std::endl;
        return RuntimeErrorStatus;
    }
    return UsageErrorStatus;
}
