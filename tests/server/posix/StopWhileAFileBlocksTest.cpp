// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "server/posix/StoppableIo.h"
#include "support/PacketResponder.h"
#include "support/ServerHarness.h"
#include "support/SessionLog.h"
#include "support/TransferWire.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;
using namespace std::chrono_literals;

namespace {

// SIGUSR1 interrupts system calls (no SA_RESTART) and does nothing else,
// as the headless mode's stop signals do, while this lives.
class InterruptingSignal {
public:
    InterruptingSignal()
    {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, &saved_);
    }
    ~InterruptingSignal() { sigaction(SIGUSR1, &saved_, nullptr); }

private:
    struct sigaction saved_ {};
};

// Sends SIGUSR1 to the thread that made it every few milliseconds until it
// goes out of scope; once `ready` says so, raises `stop` first, as a
// signal handler raises the stop request.
class Interrupter {
public:
    Interrupter(std::atomic<bool>& stop, std::function<bool()> ready)
        : target_(pthread_self()), thread_([this, &stop, ready = std::move(ready)] {
              while (!done_) {
                  std::this_thread::sleep_for(10ms);
                  if (!stop && ready())
                      stop = true;
                  pthread_kill(target_, SIGUSR1);
                  ++sent_;
              }
          })
    {
    }
    ~Interrupter()
    {
        done_ = true;
        thread_.join();
    }
    int Sent() const { return sent_; }

private:
    InterruptingSignal signal_;
    pthread_t target_;
    std::atomic<bool> done_{false};
    std::atomic<int> sent_{0};
    std::thread thread_;
};

// A FIFO in a fresh folder whose other end is open and never used.
struct IdleFifo {
    IdleFifo()
    {
        const auto path = (dir.path() / "fifo").string();
        mkfifo(path.c_str(), 0600);
        reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    }
    ~IdleFifo()
    {
        ::close(reader);
        ::close(writer);
    }
    // Makes `fd` block again for the call under test.
    static void Blocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK); }

    TempDir dir;
    int reader = -1;
    int writer = -1;
};

} // namespace

TEST(StoppableIo, SignalsAreRetriedOverUntilTheUserAsksToStop)
{
    IdleFifo fifo;
    std::atomic<bool> stop{false};
    int asked = 0;
    const StopCheck stopRequested = [&] {
        ++asked;
        return stop.load();
    };
    uint8_t buffer[16];
    const auto started = std::chrono::steady_clock::now();
    {
        IdleFifo::Blocking(fifo.reader);
        Interrupter interrupter(stop, [&] { return std::chrono::steady_clock::now() - started > 100ms; });
        EXPECT_EQ(StoppableRead(fifo.reader, buffer, stopRequested), -1);
        EXPECT_EQ(errno, EINTR);
    }
    EXPECT_GE(asked, 2) << "the signals before the stop were not retried over";

    // A FIFO that is full and whose reader never reads.
    IdleFifo::Blocking(fifo.writer);
    const std::vector<uint8_t> block(255, 0x55);
    stop = false;
    {
        const int flags = ::fcntl(fifo.writer, F_GETFL);
        ::fcntl(fifo.writer, F_SETFL, flags | O_NONBLOCK);
        while (::write(fifo.writer, block.data(), block.size()) > 0) {}
        ::fcntl(fifo.writer, F_SETFL, flags);
        const auto full = std::chrono::steady_clock::now();
        Interrupter interrupter(stop, [&] { return std::chrono::steady_clock::now() - full > 100ms; });
        EXPECT_EQ(StoppableWrite(fifo.writer, block, stopRequested), -1);
        EXPECT_EQ(errno, EINTR);
    }
}

TEST(StoppableIo, AnInterruptedCallWithoutAStopGetsItsData)
{
    IdleFifo fifo;
    IdleFifo::Blocking(fifo.reader);
    std::atomic<bool> stop{false};
    std::thread late([&] {
        std::this_thread::sleep_for(100ms);
        const uint8_t byte = 0x42;
        (void)!::write(fifo.writer, &byte, 1);
    });
    uint8_t buffer[4];
    {
        Interrupter interrupter(stop, [] { return false; });
        EXPECT_EQ(StoppableRead(fifo.reader, buffer, [&] { return stop.load(); }), 1);
        EXPECT_GE(interrupter.Sent(), 2);
    }
    late.join();
    EXPECT_EQ(buffer[0], 0x42);
}

// A save to a device that takes no more bytes (a printer that is off)
// blocks the server in the kernel; a stop request still ends it as Quit.
TEST(StopWhileAFileBlocks, ASaveThatCannotBeWrittenEndsAtTheStop)
{
    ServerHarness h;
    Pty device; // its master end never reads
    std::filesystem::create_symlink(device.slavePath(), h.dir.path() / "printer");
    h.Feed(Bytes({0x10}));
    h.FeedPacket(ptSave, AsBytes("PRINTER"));
    // Far more than a terminal's buffers hold.
    const auto content = Pattern(2000 * 255);
    size_t blocksSent = 0;
    AnswerPackets(h.Port(), [&](const PeerPacket&) {
        return blocksSent < 2000 ? DataWire(std::span(content).subspan(255 * blocksSent++, 255)) : Bytes({});
    });
    std::atomic<bool> stop{false};
    h.op.onMessages = [&] { h.op.stopRequested = stop.load(); };

    // Stopped once the device has taken all it will.
    int queued = -1;
    int unchangedTurns = 0;
    {
        Interrupter interrupter(stop, [&] {
            int now = 0;
            ::ioctl(device.masterFd(), FIONREAD, &now);
            unchangedTurns = now == queued ? unchangedTurns + 1 : 0;
            queued = now;
            return unchangedTurns >= 5;
        });
        h.RunUntilQuiet();
    }
    EXPECT_GT(queued, 0);
    EXPECT_LT(size_t(queued), content.size());
    EXPECT_EQ(h.op.log.back(), Terminated);
    EXPECT_EQ(h.server.CurrentState(), ssSaveAwait);
    EXPECT_FALSE(h.server.TransferOpen());
    EXPECT_EQ(h.Port().output.size(), 1 + OkWire.size() * blocksSent) << "the block in the write was acknowledged";
}
