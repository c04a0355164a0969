#include "support/MemoryPort.h"

namespace torvane::test {

bool MemoryPort::PollRead(uint8_t& byte)
{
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
    if (refuseWrites > 0) {
        --refuseWrites;
        return false;
    }
    output.push_back(byte);
    if (onWrite)
        onWrite(*this);
    return true;
}

std::vector<uint8_t> MemoryPort::TakeOutput()
{
    std::vector<uint8_t> taken;
    taken.swap(output);
    return taken;
}

std::unique_ptr<BytePort> MemoryPortOpener::OpenSerial(const std::string& portName, PortEvents&, PortFailure&)
{
    opened.push_back(portName);
    if (fail || !pending)
        return nullptr;
    return std::move(pending);
}

std::unique_ptr<RegisterAccess> MemoryPortOpener::OpenParallel(const std::string& portName, PortFailure& failure)
{
    opened.push_back(portName);
    if (fail || !pending) {
        failure = parallelFailure;
        return nullptr;
    }
    auto end = std::make_unique<SimulatedC64End>(std::move(pending), ParallelAddressesOf(portName).DataPort);
    cable = end.get();
    return end;
}

} // namespace torvane::test
