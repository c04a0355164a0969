// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/PortEvents.h"
#include "link/PortOpener.h"
#include "link/device/DeviceSource.h"
#include "support/MemoryPort.h"

#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace torvane::test {

// What a test holds of a device it can pull: an in-memory cable (`wire`)
// until `loss` is set, nothing after. It outlives the port's device.
struct StubCable {
    MemoryPort wire;
    std::optional<int> loss;
    // Writes of several bytes that reached this device.
    int spanWrites = 0;
};

// The port's device on a StubCable.
class StubDevice final : public Device {
public:
    explicit StubDevice(StubCable& cable) : cable_(cable) {}
    bool PollRead(uint8_t& byte) override { return !cable_.loss && cable_.wire.PollRead(byte); }
    bool TryWrite(uint8_t byte) override { return !cable_.loss && cable_.wire.TryWrite(byte); }
    // Byte by byte onto the wire, so that a pull after any byte ends the
    // write there, as a device that goes mid-write takes no more.
    size_t TryWriteSome(std::span<const uint8_t> bytes) override
    {
        ++cable_.spanWrites;
        size_t taken = 0;
        while (taken < bytes.size() && TryWrite(bytes[taken]))
            ++taken;
        return taken;
    }
    std::optional<int> Loss() const override { return cable_.loss; }

private:
    StubCable& cable_;
};

// Brings back the devices lined up in `comingBack`, each after
// `turnsUntilBack` turns without a device, and counts those turns.
class StubSource final : public DeviceSource {
public:
    explicit StubSource(PortEvents& events) : events_(events) {}

    std::unique_ptr<Device> Acquire() override;
    std::string DeviceGone(int loss) override { return "stub gone (" + std::to_string(loss) + ")"; }

    std::deque<StubCable*> comingBack;
    int turnsUntilBack = 3;
    int turnsWithout = 0;

private:
    PortEvents& events_;
    int sinceLoss_ = 0;
};

// Opens COM1 as a ReattachingPort over a StubSource: `first` is the cable at
// Start, those added with AddLater come back in turn after it is lost.
class StubOpener final : public PortOpener {
public:
    std::unique_ptr<BytePort> OpenSerial(const std::string& portName, PortEvents& events, TickSource& ticks,
                                         PortFailure& failure) override;
    std::unique_ptr<RegisterAccess> OpenParallel(const std::string&, PortFailure&) override { return nullptr; }

    // Lines up one more cable to come back.
    StubCable& AddLater();

    StubCable first;
    StubSource* source = nullptr; // once the port is open

private:
    std::list<StubCable> later_;
};

} // namespace torvane::test
