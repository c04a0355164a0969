// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Link.h"
#include "link/SystemPortOpener.h"
#include "link/device/posix/FdPort.h"
#include "link/network/StallWatchedConnection.h"
#include "support/AbortAtTurn.h"
#include "support/ByteLiterals.h"
#include "support/FakeTicks.h"
#include "support/RecordingOperator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

namespace {

using Lines = std::vector<std::string>;

DeviceMap ComOneAt(const std::string& form)
{
    DeviceMap devices;
    devices.Override("COM1=" + form);
    return devices;
}

// The server's link on a network port listening on loopback, on the fake
// clock, its notices collected.
struct ListeningLink {
    explicit ListeningLink(const std::string& form) : opener(ComOneAt(form)), link(op, ticks, opener)
    {
        link.LogNotice = [this](const std::string& line) { notices.push_back(line); };
        EXPECT_TRUE(link.OpenPort("COM1"));
        const std::string listening = "Listening on 127.0.0.1:";
        if (!notices.empty() && notices.front().starts_with(listening))
            port = uint16_t(std::stoi(notices.front().substr(listening.size())));
    }

    // A peer's connection; `receiveBuffer` bytes of room for what it does
    // not read, or the system's default.
    std::unique_ptr<FdPort> Connect(int receiveBuffer = 0) const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return std::make_unique<FdPort>(fd);
    }

    bool Noticed(const std::string& start) const
    {
        return std::any_of(notices.begin(), notices.end(),
                           [&](const std::string& line) { return line.starts_with(start); });
    }

    RecordingOperator op;
    FakeTicks ticks;
    SystemPortOpener opener;
    Link link;
    Lines notices;
    uint16_t port = 0;
};

void SendAll(FdPort& peer, const std::vector<uint8_t>& bytes)
{
    for (size_t sent = 0; sent < bytes.size();)
        sent += peer.TryWriteSome(std::span(bytes).subspan(sent));
}

} // namespace

// A peer that sends modem-line messages and nothing else: each takes a
// turn of the wait as a byte would, so the wait's limit and the user's
// stop still come round, and the byte after them still comes through.
TEST(NetworkLink, FloodOfModemLineMessagesTakesTheWaitsTurns)
{
    constexpr int Messages = 5000;
    const struct {
        const char* what;
        uint16_t timeoutMs;
        long stopAtTurn; // 0: no stop
        bool byteCame;
    } cases[] = {
        {"under a time limit", 1000, 0, false},
        {"at the user's stop", 0, 50, false},
        {"without either", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListeningLink test("listen:0,ip232");
        ASSERT_NE(test.port, 0) << test.notices.front();
        const auto peer = test.Connect();
        std::vector<uint8_t> flood;
        for (int i = 0; i < Messages; ++i)
            flood.insert(flood.end(), {0xFF, 0x01});
        flood.push_back(0x10);
        SendAll(*peer, flood);
        if (c.stopAtTurn > 0)
            AbortAtTurn(test.op, test.link, c.stopAtTurn);

        test.link.TimeoutMs = c.timeoutMs;
        const uint8_t byte = test.link.ReceiveByte();
        const bool came = !test.link.TimedOut && !test.link.AbortRequested;
        EXPECT_EQ(came, c.byteCame);
        if (came) {
            EXPECT_EQ(byte, 0x10);
        }
        EXPECT_EQ(test.link.TimedOut, c.timeoutMs > 0);
        EXPECT_EQ(test.link.AbortRequested, c.stopAtTurn > 0);
    }
}

// A peer that stops reading while the server sends: the listener goes on
// turning away other connections, and after 30 s without a byte taken the
// connection is dropped as a pulled cable is.
TEST(NetworkLink, PeerThatReadsNothingIsDroppedAndOthersAreTurnedAwayMeanwhile)
{
    ListeningLink test("listen:0");
    ASSERT_NE(test.port, 0) << test.notices.front();
    const auto stalled = test.Connect(4096);
    SendAll(*stalled, Bytes({0x10}));
    test.link.TimeoutMs = 1000;
    ASSERT_EQ(test.link.ReceiveByte(), 0x10);
    ASSERT_FALSE(test.link.TimedOut);
    const auto second = test.Connect();

    // Each reading of the clock a second on: the drop comes some 30 refused
    // writes after the peer's room ran out. Without it the send would not
    // end; the test stops it rather than hang.
    test.ticks.step = 1000;
    const auto start = std::chrono::steady_clock::now();
    test.op.onMessages = [&test, start] {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
            test.link.AbortRequested = true;
    };
    test.link.TimeoutMs = 5000;
    test.link.SendBytes(std::vector<uint8_t>(16 * 1024 * 1024, 0x55));

    EXPECT_FALSE(test.link.AbortRequested) << "still sending";
    EXPECT_TRUE(test.link.TimedOut);
    EXPECT_TRUE(test.link.PortLost);
    const auto refused = std::find_if(test.notices.begin(), test.notices.end(), [](const std::string& line) {
        return line.ends_with(" refused: another connection is open");
    });
    ASSERT_NE(refused, test.notices.end()) << ::testing::PrintToString(test.notices);
    EXPECT_EQ(test.notices.back(), "Connection closed: Connection timed out");
    EXPECT_LT(refused, test.notices.end() - 1) << "turned away while the server waited to send";
    uint8_t byte = 0;
    EXPECT_FALSE(second->PollRead(byte));
    EXPECT_EQ(second->Loss(), 0) << "closed at once";
}
