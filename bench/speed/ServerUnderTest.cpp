#include "ServerUnderTest.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace torvane::bench {

namespace {

std::vector<std::string> Arguments(FrontEnd frontEnd, const std::string& device, const std::string& folder)
{
    std::vector<std::string> argv{TORVANE_BIN, "--device", "COM1=" + device, "--dir", folder};
    argv.push_back(frontEnd == FrontEnd::Headless ? "--headless" : "--start");
    return argv;
}

} // namespace

const char* NameOf(FrontEnd frontEnd)
{
    return frontEnd == FrontEnd::Headless ? "headless" : "window";
}

ServerUnderTest::ServerUnderTest(FrontEnd frontEnd, const std::string& device, const std::string& folder)
    : process_(Arguments(frontEnd, device, folder))
{
}

ServerUnderTest::~ServerUnderTest()
{
    process_.Signal(SIGTERM);
    process_.Wait();
}

bool WaitUntilAnswering(Peer& peer)
{
    // 0x41 is echoed as 0xBE and leaves the server waiting for a command.
    const uint8_t probe = 0x41;
    for (int attempt = 0; attempt < 100; ++attempt) {
        peer.SendRaw(std::span(&probe, 1));
        uint8_t echo = 0;
        if (peer.ReceiveByte(echo, 100) && echo == 0xBE) {
            // Probes sent before the server opened the line are echoed too.
            while (peer.ReceiveByte(echo, 50)) {
            }
            return true;
        }
    }
    return false;
}

} // namespace torvane::bench
