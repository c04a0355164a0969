// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/BytePort.h"
#include "link/PortEvents.h"
#include "link/PortFailure.h"
#include "link/TickSource.h"
#include "link/parallel/RegisterAccess.h"

#include <memory>
#include <string>

namespace torvane {

// Opens what is behind a port name.
class PortOpener {
public:
    virtual ~PortOpener() = default;
    // A serial port ("COM1" ...): a serial device, or a network device in
    // its place. Returns null when it cannot be opened, saying why in
    // `failure` where there is more to say than that; may throw when it
    // opened but cannot be set up. The port tells `events` what becomes of
    // its device while it serves, and times its device on `ticks`, the
    // link's clock.
    virtual std::unique_ptr<BytePort> OpenSerial(const std::string& portName, PortEvents& events, TickSource& ticks,
                                                 PortFailure& failure) = 0;
    // The registers of a parallel port ("LPT1", "LPT2"), held for this
    // program. Returns null and says why in `failure` when they cannot be
    // had.
    virtual std::unique_ptr<RegisterAccess> OpenParallel(const std::string& portName, PortFailure& failure) = 0;
};

} // namespace torvane
