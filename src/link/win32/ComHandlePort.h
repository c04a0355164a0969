#pragma once

#include "link/BytePort.h"

#include <array>
#include <cstddef>

namespace torvane {

// A byte port over an open serial port's handle, which it owns. Its time-outs
// make one read return what the port holds, waiting a few milliseconds at
// most when it holds nothing; the bytes are handed out one at a time, and
// those not yet handed out stay here for the next reader.
class ComHandlePort final : public BytePort {
public:
    explicit ComHandlePort(void* handle) : handle_(handle) {}
    ~ComHandlePort() override;
    ComHandlePort(const ComHandlePort&) = delete;
    ComHandlePort& operator=(const ComHandlePort&) = delete;

    bool PollRead(uint8_t& byte) override;
    bool TryWrite(uint8_t byte) override;

private:
    void* handle_;
    std::array<uint8_t, 4096> buffer_{};
    size_t buffered_ = 0;
    size_t next_ = 0;
};

} // namespace torvane
