// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/WaitTurns.h"
#include "link/parallel/IdleBackoff.h"
#include "link/parallel/RegisterAccess.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace torvane {

// The parallel cable: a byte travels as three 3-bit groups, least
// significant first. The PC puts a group on data bits 0-2 and handshakes
// with data bit 3; the C64 puts one on status bits 3-5 and handshakes with
// status bits 6 and 7. Every wait is a loop of the link's wait turns and a
// fresh read of the status register.
class ParallelCable {
public:
    // OpenParallelPort without its log lines: takes the port's addresses
    // and writes the data register's resting value.
    ParallelCable(WaitTurns& waits, std::unique_ptr<RegisterAccess> registers, std::string_view portName);

    // The parallel variants of the link's byte operations, run after the
    // link's common frame. A byte stops after the group during which the
    // time ran out or the user asked to stop.
    uint8_t ReceiveByte();
    void SendByte(uint8_t value);

    const uint16_t DataPort;
    const uint16_t StatusPort;

private:
    uint8_t ReceiveGroup();
    void SendGroup(uint8_t value);
    template <typename Test>
    bool Wait(Test test);
    uint8_t ReadStatus();
    // Changes data bit 3 alone: reads the data register and writes it back.
    void SetHandshake(bool high);

    WaitTurns& waits_;
    std::unique_ptr<RegisterAccess> registers_;
    IdleBackoff backoff_;
};

} // namespace torvane
