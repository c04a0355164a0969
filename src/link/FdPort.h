#pragma once

#include "link/BytePort.h"

#include <array>
#include <cstddef>

namespace torvane {

// A byte port over an open, non-blocking file descriptor, which it owns.
// It reads what the device holds in one call and hands it out a byte at a
// time; bytes not yet handed out stay here for the next reader, as they
// would stay in the device.
class FdPort final : public BytePort {
public:
    explicit FdPort(int fd) : fd_(fd) {}
    ~FdPort() override;
    FdPort(const FdPort&) = delete;
    FdPort& operator=(const FdPort&) = delete;

    bool PollRead(uint8_t& byte) override;
    bool TryWrite(uint8_t byte) override;
    size_t TryWriteSome(std::span<const uint8_t> bytes) override;

private:
    bool TakeBuffered(uint8_t& byte);
    bool Fill();

    int fd_;
    std::array<uint8_t, 4096> buffer_{};
    size_t buffered_ = 0;
    size_t next_ = 0;
};

} // namespace torvane
