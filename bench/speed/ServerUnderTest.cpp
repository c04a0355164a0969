// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerUnderTest.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace torvane::bench {

namespace {

// Read by each ServerUnderTest as it is built, so WithWebPageOpen applies only to servers made
// after the call.
bool webPageOpen = false;

// A loopback port nobody listens on now.
int FreePort()
{
    // Binding to port 0 lets the kernel choose an unused port; getsockname reads back which one,
    // and the socket is closed so the server can bind it.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

std::vector<std::string> Arguments(FrontEnd frontEnd, const std::string& device, const std::string& folder, int webPort)
{
    std::vector<std::string> argv{TORVANE_BIN, "--device", "COM1=" + device, "--dir", folder};
    argv.push_back(frontEnd == FrontEnd::Headless ? "--headless" : "--start");
    if (webPort != 0) {
        argv.push_back("--web");
        argv.push_back(std::to_string(webPort));
    }
    return argv;
}

} // namespace

const char* NameOf(FrontEnd frontEnd)
{
    return frontEnd == FrontEnd::Headless ? "headless" : "window";
}

// webPort_ is declared before process_, so it is already chosen when Arguments builds the command
// line from it.
ServerUnderTest::ServerUnderTest(FrontEnd frontEnd, const std::string& device, const std::string& folder)
    : webPort_(webPageOpen ? FreePort() : 0), process_(Arguments(frontEnd, device, folder, webPort_))
{
    if (webPort_ != 0)
        page_ = std::make_unique<PageWatcher>(webPort_);
}

void ServerUnderTest::WithWebPageOpen(bool open)
{
    webPageOpen = open;
}

ServerUnderTest::~ServerUnderTest()
{
    // The poller stops before the server does; the page is destroyed only after Wait, because its
    // stream thread is joined there and ends only when the server's connection closes.
    if (page_)
        page_->Stop();
    process_.Signal(SIGTERM);
    process_.Wait();
    page_.reset();
}

bool WaitUntilAnswering(Peer& peer)
{
    // 0x41 is echoed as 0xBE and leaves the server waiting for a command.
    const uint8_t probe = 0x41;
    // Up to 100 probes, each waiting 100 ms for its echo: about ten seconds in all.
    for (int attempt = 0; attempt < 100; ++attempt) {
        peer.SendRaw(std::span(&probe, 1));
        uint8_t echo = 0;
        if (peer.ReceiveByte(echo, 100) && echo == 0xBE) {
            // Probes sent before the server opened the line are echoed too.
            while (peer.ReceiveByte(echo, 50)) {}
            return true;
        }
    }
    return false;
}

} // namespace torvane::bench
