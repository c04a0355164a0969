// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane {

// What a port tells the link about its device, apart from the bytes.
class PortEvents {
public:
    virtual ~PortEvents() = default;
    // A line for the log: what was opened, a connection that came or was
    // turned away, a device that is back.
    virtual void PortNotice(const std::string& line) = 0;
    // The device went away; `line` says which and why. Whatever was under
    // way over it is over.
    virtual void DeviceLost(const std::string& line) = 0;
    // The device now taken is a new peer, not the one that went away come
    // back: a new network connection. What was kept for the old one starts
    // afresh.
    virtual void NewPeer() = 0;
    // False while what the lost device was doing is still being given up:
    // a device taken now would receive the rest of it.
    virtual bool ReadyForDevice() const = 0;
};

} // namespace torvane
