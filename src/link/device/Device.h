// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/BytePort.h"

#include <optional>

namespace torvane {

// What a serial or network port holds at a time: a byte port on one device
// that can go away, a serial device that is unplugged or hung up, a network
// connection that is closed.
class Device : public BytePort {
public:
    // Empty while the device is there. Once it has gone: the system's error
    // that said so, or 0 when the other end hung up or closed the stream.
    virtual std::optional<int> Loss() const = 0;
};

} // namespace torvane
