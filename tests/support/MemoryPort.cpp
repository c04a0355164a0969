// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MemoryPort.h"

namespace torvane::test {

bool MemoryPort::PollRead(uint8_t& byte)
{
    // onEmpty runs on every poll of an empty queue, before false is returned. A test can use it to
    // feed more input or to change state.
    if (input.empty()) {
        if (onEmpty)
            onEmpty();
        return false;
    }
    byte = input.front();
    input.pop_front();
    return true;
}

bool MemoryPort::TryWrite(uint8_t byte)
{
    // byteWrites counts every attempt, refused ones included. Each refusal uses up one unit of
    // refuseWrites.
    ++byteWrites;
    if (refuseWrites > 0) {
        --refuseWrites;
        return false;
    }
    output.push_back(byte);
    if (onWrite)
        onWrite(*this);
    return true;
}

// Byte by byte inside, so that onWrite sees the same steps as with TryWrite.
size_t MemoryPort::TryWriteSome(std::span<const uint8_t> bytes)
{
    ++spanWrites;
    if (refuseWrites > 0) {
        --refuseWrites;
        return 0;
    }
    size_t taken = 0;
    // The loop stops at takesAtOnce, or as soon as onWrite sets refuseWrites. With takesAtOnce 3
    // and 5 bytes offered, 3 is returned.
    for (; taken < bytes.size() && taken < takesAtOnce && refuseWrites == 0; ++taken) {
        output.push_back(bytes[taken]);
        if (onWrite)
            onWrite(*this);
    }
    return taken;
}

std::vector<uint8_t> MemoryPort::TakeOutput()
{
    std::vector<uint8_t> taken;
    taken.swap(output);
    return taken;
}

std::unique_ptr<BytePort> MemoryPortOpener::OpenSerial(const std::string& portName, PortEvents&, TickSource&,
                                                       PortFailure&)
{
    // Each requested name is recorded, including those that fail.
    opened.push_back(portName);
    if (fail || !pending)
        return nullptr;
    return std::move(pending);
}

std::unique_ptr<RegisterAccess> MemoryPortOpener::OpenParallel(const std::string& portName, PortFailure& failure)
{
    opened.push_back(portName);
    // A failure reports parallelFailure to the caller. Once `pending` has been handed out, later
    // opens also fail.
    if (fail || !pending) {
        failure = parallelFailure;
        return nullptr;
    }
    auto end = std::make_unique<SimulatedC64End>(std::move(pending), ParallelAddressesOf(portName).DataPort);
    // `cable` keeps a pointer to the end handed out, but it does not own that end.
    cable = end.get();
    return end;
}

} // namespace torvane::test
