// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/CableSimulator.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

using namespace torvane;

namespace {

using Clock = std::chrono::steady_clock;

// One end of the cable as a program opens it: raw, non-blocking.
class CableEnd {
public:
    // The paths are terminals (tcgetattr works on them), so they are opened non-blocking and Carry
    // waits with poll; writes and reads then return at once instead of stalling on a full or empty
    // line.
    explicit CableEnd(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios tio{};
        tcgetattr(fd_, &tio);
        // Raw mode switches off echo, line editing and newline translation, so each byte comes out
        // as it went in; without it the byte-for-byte comparisons of received and sent data would
        // fail.
        cfmakeraw(&tio);
        tcsetattr(fd_, TCSANOW, &tio);
    }
    ~CableEnd() { ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_;
};

// The arrival times of the first and the last read that gave bytes; both stay default when nothing
// arrived.
struct Received {
    std::vector<uint8_t> bytes;
    Clock::time_point first{};
    Clock::time_point last{};
};

// Writes `data` into one end while reading the other, until as many bytes
// came out as went in or the line stays quiet for a second.
Received Carry(const CableEnd& from, const CableEnd& to, const std::vector<uint8_t>& data)
{
    Received got;
    size_t sent = 0;
    while (got.bytes.size() < data.size()) {
        // POLLOUT is asked for only while bytes remain to send, since the writing end would
        // otherwise wake poll all the time; a second with no event ends the loop early, leaving
        // `bytes` shorter than `data`.
        pollfd polls[2] = {{to.fd(), POLLIN, 0}, {from.fd(), short(sent < data.size() ? POLLOUT : 0), 0}};
        if (::poll(polls, 2, 1000) <= 0)
            break;
        if (polls[1].revents & POLLOUT) {
            const ssize_t put = ::write(from.fd(), data.data() + sent, data.size() - sent);
            // A failed or refused write (-1) adds nothing, so the same bytes are tried again on
            // the next turn.
            sent += put > 0 ? size_t(put) : 0;
        }
        if (polls[0].revents & POLLIN) {
            uint8_t buffer[4096];
            const ssize_t n = ::read(to.fd(), buffer, sizeof buffer);
            if (n > 0) {
                const auto now = Clock::now();
                if (got.bytes.empty())
                    got.first = now;
                got.last = now;
                got.bytes.insert(got.bytes.end(), buffer, buffer + n);
            }
        }
    }
    return got;
}

std::vector<uint8_t> Counting(size_t size)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = uint8_t(i * 13 + i / 256);
    return data;
}

} // namespace

TEST(CableSimulator, CarriesEachDirectionAtTheLineRate)
{
    CableSimulator cable({.baud = 115200});
    CableEnd first(cable.FirstPath());
    CableEnd second(cable.SecondPath());
    // Two seconds of the line: 11,520 bytes a second at 115200 baud 8N1.
    const auto data = Counting(23040);

    // The same cable is used both ways, so the second direction also checks that the first left
    // nothing behind.
    for (const auto& [from, to] : {std::pair{&first, &second}, std::pair{&second, &first}}) {
        const Received got = Carry(*from, *to, data);
        ASSERT_EQ(got.bytes, data);
        const double seconds = std::chrono::duration<double>(got.last - got.first).count();
        // The time runs from the first byte's arrival, so 23040 bytes span 23039 byte times, about
        // 2 s; the 2% margin allows 230.4 bytes a second either way.
        const double rate = double(data.size() - 1) / seconds;
        EXPECT_NEAR(rate, 11520.0, 11520.0 * 0.02) << seconds << " s";
    }
}

TEST(CableSimulator, HoldsEveryByteBackByTheLatency)
{
    CableSimulator cable({.latency = std::chrono::milliseconds(16)});
    CableEnd first(cable.FirstPath());
    CableEnd second(cable.SecondPath());

    const auto start = Clock::now();
    const Received got = Carry(first, second, {0x10});
    ASSERT_EQ(got.bytes, std::vector<uint8_t>{0x10});
    // The clock is read before the write, so even an instant write leaves the first arrival no
    // sooner than the latency.
    EXPECT_GE(got.first - start, std::chrono::milliseconds(16));
}

TEST(CableSimulator, DamagesAboutOneByteInNAndCountsThem)
{
    // One in 100 of 100000 bytes gives about 1000 damaged; the test allows 850 to 1150.
    CableSimulator cable({.damageOneIn = 100, .seed = 7});
    CableEnd first(cable.FirstPath());
    CableEnd second(cable.SecondPath());
    const auto data = Counting(100000);

    const Received got = Carry(first, second, data);
    ASSERT_EQ(got.bytes.size(), data.size());
    uint64_t differing = 0;
    for (size_t i = 0; i < data.size(); ++i)
        differing += got.bytes[i] != data[i];
    EXPECT_EQ(differing, cable.Damaged(CableSimulator::FirstToSecond));
    EXPECT_NEAR(double(differing), 1000.0, 150.0);
    // Nothing was sent from the second end, so that direction counts none.
    EXPECT_EQ(cable.Damaged(CableSimulator::SecondToFirst), 0u);
}
