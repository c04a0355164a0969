// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/StopCheck.h"

#include <cstdint>
#include <span>
#include <sys/types.h>

namespace torvane {

// One read or write system call on a file that may never answer (a FIFO,
// a hung network mount). A signal that interrupts it is retried over,
// unless `stopRequested` says the user wants to stop: the call then gives
// up with -1 and errno EINTR. An empty check never stops.
ssize_t StoppableRead(int fd, std::span<uint8_t> into, const StopCheck& stopRequested);
ssize_t StoppableWrite(int fd, std::span<const uint8_t> bytes, const StopCheck& stopRequested);

} // namespace torvane
