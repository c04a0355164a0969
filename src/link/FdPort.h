#pragma once

#include "link/BytePort.h"

namespace torvane {

// A byte port over an open, non-blocking file descriptor, which it owns.
class FdPort final : public BytePort {
public:
    explicit FdPort(int fd) : fd_(fd) {}
    ~FdPort() override;
    FdPort(const FdPort&) = delete;
    FdPort& operator=(const FdPort&) = delete;

    bool PollRead(uint8_t& byte) override;
    bool TryWrite(uint8_t byte) override;

private:
    int fd_;
};

} // namespace torvane
