// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace torvane::bench {

// The floor a server is measured against: answers the C64's side of a load
// or a save over a file descriptor with whole packets, each in one write,
// from memory and without a time limit or a window. It knows just enough
// of the protocol for the benchmark's transfers. It runs as a process of
// its own, as the server does, so that both pay the same to be woken.
class MinimalResponder {
public:
    // Serves on `fd` (owned) in a child process; a load gets `loadSize`
    // bytes.
    MinimalResponder(int fd, size_t loadSize);
    ~MinimalResponder();
    MinimalResponder(const MinimalResponder&) = delete;
    MinimalResponder& operator=(const MinimalResponder&) = delete;

private:
    void Run();
    bool ReadByte(uint8_t& byte);
    bool ReadPacket(uint8_t& type, uint8_t& length);
    void Write(const uint8_t* bytes, size_t size);
    void SendStatus(uint8_t type);
    void SendData(size_t offset, size_t length);

    int fd_;
    size_t loadSize_;
    uint8_t buffer_[4096];
    size_t have_ = 0;
    size_t next_ = 0;
    pid_t child_ = -1;
};

} // namespace torvane::bench
