// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace torvane {

// Where a front end handles its pending events (the window's repaints,
// Quit and the close box; a signal in the console). Everything runs on one
// thread, so every wait of the link turns the pump.
class MessagePump {
public:
    virtual ~MessagePump() = default;
    // Processes pending messages; true once the user has asked to stop.
    virtual bool ProcessMessages() = 0;
};

} // namespace torvane
