/*
 * Copies bytes both ways between two pseudo-terminal masters on a background thread, and can flip
 * bits in one chosen byte of each direction. The constructor makes a stop pipe before it starts
 * the thread. The destructor writes one byte to that pipe, which wakes the thread's poll and ends
 * Run before the join. Damage and Relayed share per-direction atomics with that thread.
 */
#include "support/PtyRelay.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace torvane::test {

PtyRelay::PtyRelay()
{
    if (pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    thread_ = std::thread([this] { Run(); });
}

PtyRelay::~PtyRelay()
{
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(stopPipe_[1], &stop, 1);
    thread_.join();
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void PtyRelay::Damage(Direction direction, uint64_t offset, uint8_t mask)
{
    lanes_[direction].mask = mask;
    lanes_[direction].damageAt = offset;
}

void PtyRelay::Run()
{
    const int fds[2] = {first_.masterFd(), second_.masterFd()};
    // What was read from one side and not yet taken by the other; a side
    // is read again only once its last bytes are through.
    std::vector<uint8_t> pending[2];
    for (;;) {
        // The stop pipe sits at index 0 and lane n at index 1 + n, which is how the loop below
        // finds each lane's result.
        pollfd polls[5] = {{stopPipe_[0], POLLIN, 0}};
        int count = 1;
        for (int lane = 0; lane < 2; ++lane) {
            const int from = fds[lane];
            const int to = fds[1 - lane];
            // While a lane holds unwritten bytes only its destination is polled, for room, and its
            // source is not read, so the buffer never holds more than one read of 4096 bytes.
            if (pending[lane].empty())
                polls[count++] = {from, POLLIN, 0};
            else
                polls[count++] = {to, POLLOUT, 0};
        }
        if (::poll(polls, nfds_t(count), 100) < 0 && errno != EINTR)
            return;
        if (polls[0].revents)
            return;

        bool hungUp = false;
        for (int lane = 0; lane < 2; ++lane) {
            const pollfd& p = polls[1 + lane];
            auto& buffer = pending[lane];
            if (buffer.empty() && (p.revents & POLLIN)) {
                uint8_t bytes[4096];
                const ssize_t got = ::read(p.fd, bytes, sizeof bytes);
                if (got > 0) {
                    Lane& l = lanes_[lane];
                    const uint64_t start = l.relayed;
                    const uint64_t at = l.damageAt;
                    // The damage offset counts from the start of the lane: with 100 bytes relayed
                    // and a read of 50, damageAt 120 flips bytes[20]; an offset already passed is
                    // never hit again.
                    if (at >= start && at < start + uint64_t(got))
                        bytes[at - start] ^= l.mask;
                    l.relayed += uint64_t(got);
                    buffer.assign(bytes, bytes + got);
                }
            }
            if (!buffer.empty()) {
                // A write is tried whether or not poll reported room; a partial write leaves the
                // rest for the next round.
                const ssize_t put = ::write(fds[1 - lane], buffer.data(), buffer.size());
                if (put > 0)
                    buffer.erase(buffer.begin(), buffer.begin() + put);
            }
            // A side whose program has closed its end reports a hang-up until
            // the next one opens it.
            hungUp = hungUp || (p.revents & (POLLHUP | POLLERR));
        }
        // A hung-up side makes poll return at once, so the short sleep keeps the loop from
        // spinning until it is reopened.
        if (hungUp)
            ::usleep(2000);
    }
}

} // namespace torvane::test
