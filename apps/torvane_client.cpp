// Plays the C64's side of the cable, to check a set-up without a C64.
#include "link/SerialPort.h"
#include "link/SystemError.h"
#include "link/TickSource.h"
#include "peer/Peer.h"

#include <CLI/CLI.hpp>
#include <iostream>

using namespace torvane;

namespace {

int Ping(Peer& peer)
{
    // A false from OpenTransaction is reported as the missing 0xEF reply, with exit status 1.
    if (!peer.OpenTransaction()) {
        std::cerr << "torvane-client: no answer to 0x10 (expected 0xEF within a second)" << std::endl;
        return 1;
    }
    std::cout << "Server answered 0xEF" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"torvane-client: plays the C64's side of the cable against a running Torvane server."};
    std::string device;
    app.add_option("--device", device, "Serial device wired to the server, e.g. /dev/ttyUSB0")->required();
    app.require_subcommand(1);
    auto* ping = app.add_subcommand("ping", "Open a transaction: send 0x10, expect 0xEF");
    CLI11_PARSE(app, argc, argv);

    // OpenSerialDevice fails in two ways. It throws SystemError when setting the device up fails,
    // and it returns null when the device cannot be opened. Both ways end with status 1.
    std::unique_ptr<BytePort> port;
    try {
        port = OpenSerialDevice(device);
    } catch (const SystemError& error) {
        std::cerr << "torvane-client: cannot set up " << device << ": " << error.what() << std::endl;
        return 1;
    }
    if (!port) {
        std::cerr << "torvane-client: cannot open " << device << std::endl;
        return 1;
    }
    MonotonicTickSource ticks;
    Peer peer(*port, ticks);
    // require_subcommand(1) makes CLI11_PARSE reject a command line without a subcommand. So the
    // final return 1 is reached only if some parsed subcommand has no branch here.
    if (ping->parsed())
        return Ping(peer);
    return 1;
}
