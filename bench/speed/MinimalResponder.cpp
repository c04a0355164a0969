// SPDX-License-Identifier: GPL-3.0-or-later
#include "MinimalResponder.h"

#include "packet/Crc8.h"
#include "protocol/PacketType.h"

#include <algorithm>
#include <csignal>
#include <poll.h>
#include <span>
#include <sys/wait.h>
#include <unistd.h>

namespace torvane::bench {

// Both the parent and the forked child hold `fd`; the parent keeps only the child's pid and closes
// its copy of the descriptor in the destructor.
MinimalResponder::MinimalResponder(int fd, size_t loadSize) : fd_(fd), loadSize_(loadSize)
{
    // The child runs Run and leaves by _exit, so it never returns to the caller or runs
    // destructors; a failed fork leaves -1, which the destructor skips.
    child_ = ::fork();
    if (child_ == 0) {
        Run();
        ::_exit(0);
    }
}

MinimalResponder::~MinimalResponder()
{
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    ::close(fd_);
}

// Serves bytes from buffer_, refilling it with one read when it is empty; the descriptor is
// non-blocking, so poll waits for data first, and a read that yields nothing leaves the buffer
// empty and goes round again.
bool MinimalResponder::ReadByte(uint8_t& byte)
{
    while (next_ == have_) {
        pollfd pfd{fd_, POLLIN, 0};
        if (::poll(&pfd, 1, -1) <= 0)
            continue;
        const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
        have_ = got > 0 ? size_t(got) : 0;
        next_ = 0;
    }
    byte = buffer_[next_++];
    return true;
}

// Reads a packet's header and skips its payload; damage is not expected.
bool MinimalResponder::ReadPacket(uint8_t& type, uint8_t& length)
{
    // A packet is type, length and header CRC, then, only when length is above zero, the payload
    // and its CRC: length 255 means 256 more bytes.
    uint8_t crc = 0;
    if (!ReadByte(type) || !ReadByte(length) || !ReadByte(crc))
        return false;
    uint8_t skipped = 0;
    for (unsigned i = 0; length > 0 && i <= length; ++i)
        if (!ReadByte(skipped))
            return false;
    return true;
}

void MinimalResponder::Write(const uint8_t* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd_, bytes, size);
        if (put > 0) {
            bytes += put;
            size -= size_t(put);
        } else {
            pollfd pfd{fd_, POLLOUT, 0};
            ::poll(&pfd, 1, -1);
        }
    }
}

// The header CRC covers type and a length of zero, so a status packet has no payload and no second
// CRC.
void MinimalResponder::SendStatus(uint8_t type)
{
    const uint8_t header[2] = {type, 0};
    const uint8_t packet[3] = {type, 0, Crc8Of(header)};
    Write(packet, sizeof packet);
}

void MinimalResponder::SendData(size_t offset, size_t length)
{
    // At most 259 bytes are used: 3 of header, up to 255 of payload and 1 CRC; payload byte i
    // carries the low byte of offset + i, so a load's data counts up from its start.
    uint8_t packet[260] = {ptData, uint8_t(length)};
    packet[2] = Crc8Of(std::span<const uint8_t>(packet, 2));
    for (size_t i = 0; i < length; ++i)
        packet[3 + i] = uint8_t(offset + i);
    packet[3 + length] = Crc8Of(std::span<const uint8_t>(packet + 3, length));
    Write(packet, length + 4);
}

void MinimalResponder::Run()
{
    uint8_t command = 0;
    while (ReadByte(command)) {
        // Every byte is answered with its complement, e.g. 0x41 with 0xBE; only ptAttention goes
        // on to read the request packet, whose type is not looked at.
        const uint8_t echo = uint8_t(~command);
        Write(&echo, 1);
        uint8_t type = 0, length = 0;
        if (command != ptAttention || !ReadPacket(type, length))
            continue;
        SendStatus(ptOk);
        // Starts again at zero in each transaction, so every load serves the same loadSize_ bytes,
        // e.g. 1 MiB as 4112 blocks of 255 and a last one of 16.
        size_t sent = 0;
        while (ReadPacket(type, length)) {
            if (type == ptOk && sent < loadSize_) {
                const size_t block = std::min<size_t>(255, loadSize_ - sent);
                SendData(sent, block);
                sent += block;
            } else if (type == ptOk) {
                SendStatus(ptEnd);
                break;
            } else if (type == ptData) {
                SendStatus(ptOk);
            } else {
                break; // ptEnd of a save, or a cancel
            }
        }
    }
}

} // namespace torvane::bench
