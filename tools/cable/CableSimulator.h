// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cable/Pty.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace torvane {

struct CableOptions {
    // Line rate of each direction in baud, 8N1 (ten bit times a byte);
    // 0 carries bytes as fast as the two ends take them.
    uint32_t baud = 0;
    // Added to every byte's delivery, as a USB serial adapter's latency
    // timer holds received bytes back.
    std::chrono::microseconds latency{0};
    // Damages about one byte in this many, at random places, in each
    // direction; 0 damages none.
    uint64_t damageOneIn = 0;
    uint32_t seed = 1;
};

// A cable between two programs, each on the slave of its own
// pseudo-terminal: a thread carries the bytes between the two masters at
// the line rate, late by the latency, and can damage bytes on the way.
class CableSimulator {
public:
    enum Direction { FirstToSecond, SecondToFirst };

    explicit CableSimulator(CableOptions options = {});
    ~CableSimulator();
    CableSimulator(const CableSimulator&) = delete;
    CableSimulator& operator=(const CableSimulator&) = delete;

    const std::string& FirstPath() const { return ends_[0].slavePath(); }
    const std::string& SecondPath() const { return ends_[1].slavePath(); }

    // Flips the bits of `mask` in the byte at `offset` (counted from 0) of
    // what travels in `direction`; one such byte per direction.
    void Damage(Direction direction, uint64_t offset, uint8_t mask = 0xFF);
    // Bytes taken in, and bytes damaged, in a direction so far.
    uint64_t Relayed(Direction direction) const { return lanes_[direction].relayed; }
    uint64_t Damaged(Direction direction) const { return lanes_[direction].damaged; }

private:
    struct Lane {
        std::atomic<uint64_t> relayed{0};
        std::atomic<uint64_t> damaged{0};
        std::atomic<uint64_t> damageAt{UINT64_MAX};
        std::atomic<uint8_t> mask{0};
    };

    void Run();

    CableOptions options_;
    Pty ends_[2];
    Lane lanes_[2];
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace torvane
