#pragma once

#include "support/Pty.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace torvane::test {

// A cable between two programs, each on the slave of its own
// pseudo-terminal: a thread copies the bytes between the two masters and
// can damage one byte on its way, to show how both ends recover.
class PtyRelay {
public:
    enum Direction { FirstToSecond, SecondToFirst };

    PtyRelay();
    ~PtyRelay();
    PtyRelay(const PtyRelay&) = delete;
    PtyRelay& operator=(const PtyRelay&) = delete;

    const std::string& FirstPath() const { return first_.slavePath(); }
    const std::string& SecondPath() const { return second_.slavePath(); }

    // Flips the bits of `mask` in the byte at `offset` (counted from 0) of
    // what travels in `direction`. One damaged byte per direction.
    void Damage(Direction direction, uint64_t offset, uint8_t mask = 0xFF);
    // Bytes relayed so far in a direction.
    uint64_t Relayed(Direction direction) const { return lanes_[direction].relayed; }

private:
    struct Lane {
        std::atomic<uint64_t> relayed{0};
        std::atomic<uint64_t> damageAt{UINT64_MAX};
        std::atomic<uint8_t> mask{0};
    };

    void Run();

    Pty first_;
    Pty second_;
    Lane lanes_[2];
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace torvane::test
