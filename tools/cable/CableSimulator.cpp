// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/CableSimulator.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace torvane {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes of one direction on their way: each is handed on once its due time
// has come, in order.
struct Flight {
    std::deque<std::pair<uint8_t, Clock::time_point>> bytes;
    Clock::time_point wireFree{};     // when the line has sent all it holds
    std::vector<uint8_t> deliverable; // due, not yet taken by the far end
};

timespec Until(Clock::duration wait)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    return {time_t(ns / 1000000000), long(ns % 1000000000)};
}

} // namespace

CableSimulator::CableSimulator(CableOptions options) : options_(options)
{
    if (pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    thread_ = std::thread([this] { Run(); });
}

CableSimulator::~CableSimulator()
{
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(stopPipe_[1], &stop, 1);
    thread_.join();
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void CableSimulator::Damage(Direction direction, uint64_t offset, uint8_t mask)
{
    lanes_[direction].mask = mask;
    lanes_[direction].damageAt = offset;
}

void CableSimulator::Run()
{
    // Bytes are due every 87 us at 115200 baud: the kernel's default 50 us
    // of slack on each timed wait would make the line slower than it is.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    const int fds[2] = {ends_[0].masterFd(), ends_[1].masterFd()};
    // Ten bit times a byte: start bit, eight data bits, stop bit.
    const Clock::duration byteTime =
        options_.baud == 0
            ? Clock::duration::zero()
            : std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / options_.baud));
    std::mt19937 random(options_.seed);
    std::bernoulli_distribution damageHere(options_.damageOneIn == 0 ? 0.0 : 1.0 / double(options_.damageOneIn));
    std::uniform_int_distribution<int> damageMask(1, 255);
    Flight flights[2];

    for (;;) {
        // Hand on what is due, as far as the far end takes it.
        const auto now = Clock::now();
        Clock::duration wait = std::chrono::milliseconds(100);
        for (int lane = 0; lane < 2; ++lane) {
            Flight& flight = flights[lane];
            while (!flight.bytes.empty() && flight.bytes.front().second <= now) {
                flight.deliverable.push_back(flight.bytes.front().first);
                flight.bytes.pop_front();
            }
            if (!flight.deliverable.empty()) {
                const ssize_t put = ::write(fds[1 - lane], flight.deliverable.data(), flight.deliverable.size());
                if (put > 0)
                    flight.deliverable.erase(flight.deliverable.begin(), flight.deliverable.begin() + put);
            }
            if (!flight.bytes.empty())
                wait = std::min(wait, flight.bytes.front().second - now);
        }

        pollfd polls[5] = {{stopPipe_[0], POLLIN, 0}};
        int count = 1;
        int readPoll[2] = {};
        for (int lane = 0; lane < 2; ++lane) {
            readPoll[lane] = count;
            polls[count++] = {fds[lane], POLLIN, 0};
            if (!flights[lane].deliverable.empty())
                polls[count++] = {fds[1 - lane], POLLOUT, 0};
        }
        const timespec timeout = Until(std::max(wait, Clock::duration::zero()));
        if (::ppoll(polls, nfds_t(count), &timeout, nullptr) < 0 && errno != EINTR)
            return;
        if (polls[0].revents)
            return;

        bool hungUp = false;
        for (int lane = 0; lane < 2; ++lane) {
            const pollfd& p = polls[readPoll[lane]];
            hungUp = hungUp || (p.revents & (POLLHUP | POLLERR));
            if (!(p.revents & POLLIN))
                continue;
            uint8_t bytes[4096];
            const ssize_t got = ::read(fds[lane], bytes, sizeof bytes);
            if (got <= 0)
                continue;
            Lane& l = lanes_[lane];
            Flight& flight = flights[lane];
            const auto arrived = Clock::now();
            for (ssize_t i = 0; i < got; ++i) {
                uint8_t byte = bytes[i];
                const uint64_t index = l.relayed++;
                if (index == l.damageAt) {
                    byte ^= l.mask;
                    ++l.damaged;
                } else if (damageHere(random)) {
                    byte ^= uint8_t(damageMask(random));
                    ++l.damaged;
                }
                flight.wireFree = std::max(flight.wireFree, arrived) + byteTime;
                flight.bytes.emplace_back(byte, flight.wireFree + options_.latency);
            }
        }
        // A side whose program has closed its end reports a hang-up until
        // the next one opens it: do not spin meanwhile.
        if (hungUp)
            ::usleep(2000);
    }
}

} // namespace torvane
