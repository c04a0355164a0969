// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/BytePort.h"
#include "link/PortOpener.h"
#include "support/SimulatedC64End.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

namespace torvane::test {

// An in-memory cable: `input` is what the C64 has sent and not yet been
// read, `output` everything the PC wrote.
class MemoryPort final : public BytePort {
public:
    bool PollRead(uint8_t& byte) override;
    bool TryWrite(uint8_t byte) override;
    size_t TryWriteSome(std::span<const uint8_t> bytes) override;

    void Feed(std::span<const uint8_t> bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }
    // Takes what the PC wrote so far.
    std::vector<uint8_t> TakeOutput();

    std::deque<uint8_t> input;
    std::vector<uint8_t> output;
    // Called once a byte has been written, with the bytes written so far:
    // lets a test answer the PC as a C64 would.
    std::function<void(MemoryPort&)> onWrite;
    // Called when a read finds nothing to read.
    std::function<void()> onEmpty;
    // Writes refused before one is accepted (a port held back by CTS).
    int refuseWrites = 0;
    // The most bytes one write of several takes (a device short of room).
    size_t takesAtOnce = SIZE_MAX;
    // Write attempts of each kind so far.
    int byteWrites = 0;
    int spanWrites = 0;
};

// Hands out one MemoryPort, made in advance so that a test can queue the
// C64's bytes before the server opens it: as a serial line, or for a
// parallel port through a SimulatedC64End that carries its bytes. `fail`
// simulates a device that cannot be had; a parallel port then gives
// `parallelFailure` as the reason.
class MemoryPortOpener final : public PortOpener {
public:
    std::unique_ptr<BytePort> OpenSerial(const std::string& portName, PortEvents& events, TickSource& ticks,
                                         PortFailure& failure) override;
    std::unique_ptr<RegisterAccess> OpenParallel(const std::string& portName, PortFailure& failure) override;

    std::unique_ptr<MemoryPort> pending = std::make_unique<MemoryPort>();
    MemoryPort* port = pending.get(); // stays valid once the link owns it
    SimulatedC64End* cable = nullptr; // once a parallel port is open
    bool fail = false;
    PortFailure parallelFailure{"/dev/parport0", "", EACCES};
    std::vector<std::string> opened;
};

} // namespace torvane::test
